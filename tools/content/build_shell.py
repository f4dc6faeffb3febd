#!/usr/bin/env python3
"""Writes the main scene and the start window template (content/Scenes/Main.json,
content/Prefabs/Windows/Window_Start.json). The templates are plain JSON; this
script only keeps their many rectangles consistent. Run from the repository root."""
from ui_json import FULL, button, image, rect, text, text_scaled, write


def main_scene():
    ripple = [f"Sprites/Common/ripple_{i}" for i in range(6)]
    # The box grows with the text size: taller around its middle, the title rising
    # and the buttons sinking by half of that.
    def dialog_button(name, sprite, x, call, move_x=0):
        b = button(name, sprite, (x, 0), (220, 80), call, label="", label_color="#fffaf0")
        text_scaled(b["children"][0])
        return text_scaled(b, grow=(100, 40), move=(move_x, 0))
    cw = {
        "name": "ConfirmBox", "active": False, "rect": FULL,
        "children": [
            {"name": "Mask", "rect": FULL, "components": [image(color="#000000a0")]},
            text_scaled({"name": "Box", "rect": rect((0, 0), (720, 400)), "components": [image("Sprites/Common/dialog_box")], "children": [
                text_scaled({"name": "Title", "rect": rect((0, 135), (620, 60)), "components": [text("", 36, bold=True)]}, grow=(0, 30), move=(0, 160)),
                text_scaled({"name": "Content", "rect": rect((0, 25), (600, 150)), "components": [text("", 28)]}, grow=(0, 300), move=(0, 30)),
                text_scaled({"name": "YesNo", "rect": rect((0, -120), (600, 90)), "children": [
                    dialog_button("Yes", "Sprites/Common/dialog_button", -140, "UIRoot.Btn_CWYes", -40),
                    dialog_button("Cancel", "Sprites/Common/dialog_button_alt", 140, "UIRoot.Btn_CWCancel", 40),
                ]}, move=(0, -120)),
                text_scaled({"name": "Ok", "rect": rect((0, -120), (600, 90)), "children": [
                    dialog_button("OkButton", "Sprites/Common/dialog_button", 0, "UIRoot.Btn_CWYes"),
                ]}, move=(0, -120)),
            ]}, grow=(0, 320)),
        ],
    }
    # The beat between a finished room and the next: over everything but the tap effect;
    # its veil takes every tap (a tap skips it).
    beat = {
        "name": "EscapeBeat", "active": False, "rect": FULL,
        "components": [{"type": "EscapeBeat", "m_Veil": "EscapeBeat/Veil", "m_Door": "EscapeBeat/Door/Leaf",
                        "m_Title": "EscapeBeat/Ribbon/Title", "m_Curtain": "EscapeBeat/Curtain"}],
        "children": [
            {"name": "Veil", "rect": FULL, "components": [image(color="#1d1a1800")],
             "events": [{"on": "click", "call": "EscapeBeat.Btn_Skip"}]},
            {"name": "Glow", "rect": rect((0, 70), (520, 520)), "components": [image("Sprites/Escape/glow", ray=False)]},
            {"name": "Door", "rect": rect((0, 70), (240, 330)), "children": [
                {"name": "Light", "rect": rect((0, -10), (180, 290)), "components": [image("Sprites/Escape/light", ray=False)]},
                # Hinged on its left edge: narrowing it about that pivot swings it open.
                {"name": "Leaf", "rect": rect((-90, -10), (180, 290), pivot=(0, 0.5)), "components": [image("Sprites/Escape/door", ray=False)]},
                {"name": "Frame", "rect": FULL, "components": [image("Sprites/Escape/frame", ray=False)]},
            ]},
            {"name": "Ribbon", "rect": rect((0, -190), (680, 130)), "components": [image("Sprites/Escape/ribbon", ray=False)], "children": [
                {"name": "Title", "rect": rect((0, 8), (540, 84)), "components": [text("", 42, bold=True, wrap=False)]},
            ]},
            {"name": "Curtain", "rect": FULL, "components": [image(color="#00000000", ray=False)]},
        ],
    }
    ui = {
        "name": "UIRoot",
        "components": [
            {"type": "Canvas"}, {"type": "GraphicRaycaster"},
            {"type": "UIRoot",
             "m_ClickEffectImage": "TopPanel/ClickEffect", "m_DarkMaskImage": "DarkMask",
             "m_CWMask": "ConfirmBox/Mask", "m_CWTitleText": "ConfirmBox/Box/Title", "m_CWContent": "ConfirmBox/Box/Content",
             "m_CWOKText": "ConfirmBox/Box/Ok/OkButton/Label", "m_CWYesText": "ConfirmBox/Box/YesNo/Yes/Label",
             "m_CWNoText": "ConfirmBox/Box/YesNo/Cancel/Label",
             "m_MissionPanel": "MissionPanel", "m_CommonPanel": "CommonPanel", "m_WindowPanel": "WindowPanel", "m_TopPanel": "TopPanel",
             "m_CWGo": "ConfirmBox", "m_CWYNGo": "ConfirmBox/Box/YesNo", "m_CWOkGo": "ConfirmBox/Box/Ok",
             "m_PanelCloseGo": "Buttons/Back", "m_OtherCloseGo": "Buttons/PopClose", "m_HelpBtnGo": "Buttons/Help", "m_HomeBtnGo": "Buttons/Home",
             "m_SettingsBtnGo": "Buttons/Settings",
             "m_GraphicRaycast": ".", "m_EscapeBeat": "EscapeBeat"},
        ],
        "children": [
            {"name": "Backdrop", "rect": FULL, "components": [image(color="#1d1a18", ray=False)]},
            {"name": "MissionPanel", "rect": FULL},
            # Over the level only: windows (the bag, dialogue) stay visible during a flash.
            {"name": "DarkMask", "rect": FULL, "components": [image(color="#00000000", ray=False)]},
            {"name": "CommonPanel", "rect": FULL},
            # Under the windows: a window's dim layer (hints, banner) covers the level's buttons.
            {"name": "Buttons", "rect": FULL, "children": [
                # Three in the top-left 240 x 130 that the levels keep clear.
                button("Home", "Sprites/Common/btn_home", (-596, 316), (72, 72), "UIRoot.Btn_ShowCloseConfirm", active=False),
                button("Help", "Sprites/Common/btn_help", (-516, 316), (72, 72), "UIRoot.Btn_ShowTip", active=False),
                button("Settings", "Sprites/Common/btn_settings", (-436, 316), (72, 72), "UIRoot.Btn_ShowSettings", active=False),
                button("Back", "Sprites/Common/btn_back", (-584, -200), (88, 88), "UIRoot.Btn_PanelClose", active=False),
                button("PopClose", "Sprites/Common/btn_close", (440, 306), (76, 76), "UIRoot.Btn_OtherClose", active=False),
            ]},
            {"name": "WindowPanel", "rect": FULL},
            cw,
            beat,
            {"name": "TopPanel", "rect": FULL, "children": [
                # Outlines the open view's hotspots on a long press on the background or the space key.
                {"name": "HotspotReveal", "rect": FULL, "components": [{"type": "HotspotReveal"}]},
                {"name": "ClickEffect", "active": False, "rect": rect((0, 0), (24, 24)),
                 "components": [image("Sprites/Common/ripple_0", ray=False),
                                {"type": "PlayFrameBySprites", "m_SpriteList": ripple, "m_PlayType": "None", "m_EndType": "Disable",
                                 "m_PlaySpd": 0.05}]},
                # Progress that cannot be saved: told once, over everything, taking no taps.
                {"name": "SaveNotice", "rect": FULL,
                 "components": [{"type": "SaveNotice", "m_Panel": "TopPanel/SaveNotice/Panel", "m_Text": "TopPanel/SaveNotice/Panel/Text"}],
                 "children": [
                    {"name": "Panel", "active": False, "rect": rect((0, 288), (760, 124)),
                     "components": [image(color="#1d1a18e0", ray=False)], "children": [
                        {"name": "Text", "rect": rect((0, 0), (724, 112)),
                         "components": [text("", 20, color="#fffaf0", raycastTarget=False)]},
                    ]},
                 ]},
                # The focus ring of the keyboard and game controllers, over everything.
                {"name": "FocusNavigator", "rect": FULL, "components": [{"type": "FocusNavigator"}]},
            ]},
        ],
    }
    boot = {"name": "GameManager", "components": [
        {"type": "GameManager"},
        {"type": "LogToScreen", "enabled": False, "restrictLogCount": True, "maxLogs": 1000},
    ]}
    return {"objects": [ui, boot]}


def start_window():
    covers = [f"Sprites/Window_Start/cover_{i}" for i in range(1, 11)]
    return {
        "name": "Window_Start", "rect": FULL,
        "components": [{"type": "Window_Start",
                        "m_MissionImage": "Cover", "m_StartImage": "StartGlow", "m_SoundBtnImage": "Sound", "m_LockImage": "Cover/Lock",
                        "m_FinishedImage": "Cover/Finished",
                        "m_MissionIndexText": "Plate/Level", "m_MissionSprites": covers,
                        "m_ContinueGo": "Cover/Continue", "m_ContinueText": "Cover/Continue/Label",
                        "m_SoundBtnSprites": ["Sprites/Window_Start/sound_on", "Sprites/Window_Start/sound_off"]}],
        "children": [
            {"name": "Background", "rect": FULL, "components": [image("Sprites/Window_Start/background")]},
            {"name": "Title", "rect": rect((0, 292), (520, 98)), "components": [image("Sprites/Window_Start/title", ray=False)]},
            {"name": "Cover", "rect": rect((0, 12), (640, 360)), "components": [image(covers[0], ray=False)], "children": [
                {"name": "Lock", "rect": rect((0, 0), (150, 180)), "components": [image("Sprites/Window_Start/lock", color="#ffffff00", ray=False)]},
                # Shown on the level whose room is saved: Start goes back into it.
                {"name": "Continue", "active": False, "rect": rect((-200, 140), (220, 64)),
                 "components": [image("Sprites/Window_Start/continue_tag", ray=False)], "children": [
                    {"name": "Label", "rect": rect((28, 3), (166, 48)), "components": [text("", 23, "#fffaf0", bold=True)]},
                ]},
                # Stamped on the top-right corner of a room already escaped.
                {"name": "Finished", "rect": rect((262, 124), (132, 132)), "components": [image("Sprites/Window_Start/finished_stamp", color="#ffffff00", ray=False)]},
            ]},
            {"name": "Plate", "rect": rect((0, -205), (200, 64)), "components": [image("Sprites/Window_Start/label_plate", ray=False)], "children": [
                {"name": "Level", "rect": FULL, "components": [text("Lv.1", 34, "#fff4dc", bold=True)]},
            ]},
            # The pulse fades this glow in and out behind the solid button: an invitation to tap.
            {"name": "StartGlow", "rect": rect((0, -296), (340, 170)), "components": [image("Sprites/Window_Start/start_glow", color="#ffffff33", ray=False)]},
            {"name": "Start", "rect": rect((0, -296), (230, 97)), "components": [image("Sprites/Window_Start/start_button"), {"type": "FocusFirst"}],
             "events": [{"on": "click", "call": "Window_Start.Btn_MissionClick"}]},
            button("Pre", "Sprites/Window_Start/arrow_left", (-424, 12), (90, 126), "Window_Start.Btn_Pre"),
            button("Next", "Sprites/Window_Start/arrow_right", (424, 12), (90, 126), "Window_Start.Btn_Next"),
            button("Like", "Sprites/Window_Start/btn_like", (-570, -296), (86, 86), "Window_Start.Btn_Like"),
            button("MoreGame", "Sprites/Window_Start/btn_moregame", (-470, -296), (86, 86), "Window_Start.Btn_MoreGame"),
            button("Settings", "Sprites/Common/btn_settings", (470, -296), (86, 86), "Window_Start.Btn_Settings"),
            button("Sound", "Sprites/Window_Start/sound_on", (570, -296), (86, 86), "Window_Start.Btn_SoundClick"),
        ],
    }


if __name__ == "__main__":
    write("content/Scenes/Main.json", main_scene())
    write("content/Prefabs/Windows/Window_Start.json", start_window())
