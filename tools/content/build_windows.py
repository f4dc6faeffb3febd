#!/usr/bin/env python3
"""Writes the bag, dialogue, hint and banner window templates (and the bag slot
and hint picture templates) under content/Prefabs/Windows/. Run from the
repository root."""
from ui_json import FULL, INK, button, image, rect, text, text_scaled, write as write_file


SLOT, SPACING, PAD = 104, 8, 4


def bag():
    view_h = 6 * SLOT + 5 * SPACING + 2 * PAD
    return {
        "name": "Window_Bag", "rect": FULL,
        "components": [{"type": "Window_Bag", "m_BigIcon": "Big/Icon", "m_FloatingImage": "Floating", "m_VerticalTrans": "Column/View/Slots",
                        "m_BigGo": "Big", "m_BagItemPrefab": "Prefabs/Windows/BagItem", "m_ScrollRect": "Column/View"}],
        "children": [
            {"name": "Column", "rect": rect((575, 0), (130, 720)), "components": [image("Sprites/Window_Bag/column_bg")], "children": [
                {"name": "View", "rect": rect((0, 0), (SLOT + 8, view_h)),
                 "components": [image(color="#00000000"), {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "Column/View/Slots"}],
                 "children": [{"name": "Slots", "rect": rect((0, 0), (SLOT, 0), anchor=(0.5, 1), pivot=(0.5, 1)),
                               "components": [{"type": "VerticalLayoutGroup", "spacing": SPACING, "paddingTop": PAD, "paddingBottom": PAD, "fitHeight": True}]}]},
            ]},
            {"name": "Big", "active": False, "rect": rect((-60, 20), (560, 560)), "components": [image("Sprites/Window_Bag/big_frame")], "children": [
                {"name": "Icon", "rect": rect((0, 0), (440, 440)), "components": [image(preserveAspect=True)],
                 "events": [{"on": "click", "call": "Window_Bag.Btn_BigIconClick"}]},
                button("Close", "Sprites/Window_Bag/btn_close_small", (262, 262), (64, 64), "Window_Bag.Btn_CloseBig"),
            ]},
            {"name": "Floating", "rect": rect((0, 0), (88, 88)), "components": [image(color="#ffffff00", ray=False, preserveAspect=True)]},
        ],
    }


def bag_item():
    return {"name": "Slot", "rect": rect((0, 0), (SLOT, SLOT)),
            "components": [image("Sprites/Window_Bag/slot_bg"), {"type": "BagItem", "m_Icon": "Icon", "m_Bg": ".", "m_Badge": "Badge"}],
            "events": [{"on": "click", "call": "BagItem.Btn_ItemClick"}],
            "children": [{"name": "Icon", "active": False, "rect": rect((0, 0), (88, 88)), "components": [image(ray=False, preserveAspect=True)]},
                         # Top-right corner, over the icon: "tap to look closer".
                         {"name": "Badge", "active": False, "rect": rect((34, 34), (38, 38)),
                          "components": [image("Sprites/Window_Bag/badge_view", ray=False)]}]}


def chat():
    # At a bigger text size the box grows upwards (its bottom stays on the screen's edge),
    # and the plates and portraits rise with its top.
    plate = lambda name, x: text_scaled(
        {"name": name, "rect": rect((x, -132), (0, 48)), "components": [image("Sprites/Window_Chat/name_plate", ray=False)],
         "children": [text_scaled({"name": "Name", "rect": FULL, "components": [text("", 28, "#fff4dc", bold=True, wrap=False)]})]},
        grow=(0, 48), move=(0, 190))
    portrait = lambda name, x: text_scaled({"name": name, "rect": rect((x, -200), (360, 480), pivot=(0.5, 0)),
                                            "components": [image(color="#ffffff00", ray=False, preserveAspect=True)]}, move=(0, 170))
    return {
        "name": "Window_Chat", "rect": FULL,
        "components": [{"type": "Window_Chat", "m_ChacaterImages": ["Portrait0", "Portrait1"], "m_ChacaterNames": ["Plate0/Name", "Plate1/Name"],
                        "m_ContentText": "Box/Line", "m_CursorTrans": "Box/Cursor"}],
        "children": [
            portrait("Portrait0", -420), portrait("Portrait1", 300),
            text_scaled({"name": "Box", "rect": rect((-60, -262), (1100, 196)), "components": [image("Sprites/Window_Chat/chat_box")],
                         "events": [{"on": "click", "call": "Window_Chat.Btn_ContentClick"}],
                         "children": [
                             text_scaled({"name": "Line", "rect": rect((0, -6), (1000, 130)), "components": [text("", 30, align="UpperLeft", lineSpacing=1.1)]},
                                         grow=(0, 180)),
                             {"name": "Cursor", "rect": rect((506, -70), (32, 32)), "components": [image("Sprites/Window_Chat/cursor", ray=False)]},
                         ]}, grow=(0, 170), move=(0, 85)),
            plate("Plate0", -420), plate("Plate1", 300),
        ],
    }


def tip_button(name, x, call, move_x):
    """A hint choice whose label follows the text size; the button grows (and moves
    aside, move_x per 100 %) to hold it."""
    b = button(name, "Sprites/Window_Tips/btn_tip", (x, -20), (300, 90), call, label="", label_size=30)
    if name == "Free":
        b["components"].append({"type": "FocusFirst"})  # where a key or a pad starts in this window
    text_scaled(b["children"][0])
    return text_scaled(b, grow=(60, 60), move=(move_x, 0))


def tips():
    content = {"name": "Content", "rect": rect((0, 0), (640, 0), anchor=(0.5, 1), pivot=(0.5, 1)),
               "components": [{"type": "VerticalLayoutGroup", "spacing": 16, "paddingTop": 8, "paddingBottom": 8, "controlChildWidth": True, "fitHeight": True}]}
    return {
        "name": "Window_Tips", "rect": FULL,
        "components": [{"type": "Window_Tips", "m_FreeTipText": "Panel/Selection/Free/Label", "m_FreeTipText2": "Panel/FreeOnly/Free/Label",
                        "m_FullTipText": "Panel/Selection/Full/Label", "m_ContentTrans": "Panel/Tips/View/Content",
                        "m_TipsPanel": "Panel/Tips", "m_SelectionPanel": "Panel/Selection", "m_FreeTipPanel": "Panel/FreeOnly",
                        "m_TipPrefab": "Prefabs/Windows/TipItem"}],
        "children": [
            {"name": "Dim", "rect": FULL, "components": [image(color="#1d1a18b0")]},
            {"name": "Panel", "rect": rect((-60, 0), (760, 560)), "components": [image("Sprites/Window_Tips/panel")], "children": [
                {"name": "Selection", "active": False, "rect": FULL, "children": [
                    tip_button("Free", -165, "Window_Tips.Btn_FreeTip", -60),
                    tip_button("Full", 165, "Window_Tips.Btn_FullTip", 60),
                ]},
                {"name": "FreeOnly", "active": False, "rect": FULL, "children": [
                    tip_button("Free", 0, "Window_Tips.Btn_FreeTip", 0),
                ]},
                {"name": "Tips", "active": False, "rect": FULL, "children": [
                    {"name": "View", "rect": rect((0, -10), (660, 440)),
                     "components": [image(color="#00000000"), {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "Panel/Tips/View/Content"}],
                     "children": [content]},
                ]},
                button("Close", "Sprites/Common/btn_close", (352, 252), (72, 72), "Window_Tips.Btn_CloseWindow"),
            ]},
        ],
    }


def tip_item():
    return {"name": "Tip", "rect": rect((0, 0), (640, 360)),
            "components": [image(ray=False, preserveAspect=True), {"type": "AspectRatioFitter", "mode": "WidthControlsHeight", "aspectRatio": 1.7778}]}


def banner():
    return {"name": "Window_RectBanner", "rect": FULL, "components": [{"type": "Window_RectBanner"}], "children": [
        {"name": "Dim", "rect": FULL, "components": [image(color="#1d1a1899")]},
        {"name": "Frame", "rect": rect((0, 0), (360, 320)), "components": [image("Sprites/Window_RectBanner/frame")], "children": [
            button("Close", "Sprites/Common/btn_close", (172, 152), (64, 64), "Window_RectBanner.Btn_CloseWindow"),
        ]},
    ]}


def settings():
    """Four rows of choices: a label on the left, the choices on the right, the
    chosen one golden with a tick on its corner (Window_Settings.Refresh)."""
    label_x, choice_x, rows_y = -235, (-50, 106, 262), (100, 10, -80, -170)

    def choice(name, x, y, call, arg, text_id=None, label=None, size=22):
        t = text(label or "", size, INK, bold=True, wrap=False)
        parts = [{"name": "Label", "rect": rect((0, 2), (140, 52)), "components": [t] + ([{"type": "LocalText", "m_ID": text_id}] if text_id else [])},
                 {"name": "Tick", "active": False, "rect": rect((62, 22), (34, 34)), "components": [image("Sprites/Window_Settings/tick", ray=False)]}]
        node = button(name, "Sprites/Window_Settings/chip_off", (x, y), (150, 64), call, arg=arg)
        node["children"] = parts
        return node

    def row(name, y, text_id, choices):
        lab = {"name": name + "Label", "rect": rect((label_x, y), (210, 80)),
               "components": [text("", 26, INK, align="MiddleLeft", bold=True), {"type": "LocalText", "m_ID": text_id}]}
        return [lab] + [choice(f"{name}{i}", choice_x[i], y, *c) for i, c in enumerate(choices)]

    call = "Window_Settings."
    children = [{"name": "Title", "rect": rect((0, 196), (500, 60)),
                 "components": [text("", 36, INK, bold=True), {"type": "LocalText", "m_ID": "600"}]}]
    children += row("Sound", rows_y[0], "601", [(call + "Btn_Sound", 1, "605"), (call + "Btn_Sound", 0, "606")])
    children[2]["components"].append({"type": "FocusFirst"})  # keys and pads start on the first choice, not on the close button
    children += row("Speed", rows_y[1], "602", [(call + "Btn_Speed", 0, "607"), (call + "Btn_Speed", 1, "608"), (call + "Btn_Speed", 2, "609")])
    children += row("Read", rows_y[2], "603", [(call + "Btn_ReadAloud", 0, "606"), (call + "Btn_ReadAloud", 1, "605")])
    # Each size reads at its own size.
    children += row("Size", rows_y[3], "604", [(call + "Btn_TextSize", p, None, f"{p}%", sz) for p, sz in ((100, 20), (125, 25), (150, 30))])
    children.append(button("Close", "Sprites/Common/btn_close", (352, 252), (72, 72), call + "Btn_CloseWindow"))
    p = "Panel/"
    return {
        "name": "Window_Settings", "rect": FULL,
        "components": [{"type": "Window_Settings", "m_Panel": "Panel",
                        "m_SoundChoices": [p + "Sound0", p + "Sound1"], "m_SpeedChoices": [p + "Speed0", p + "Speed1", p + "Speed2"],
                        "m_ReadChoices": [p + "Read0", p + "Read1"], "m_SizeChoices": [p + "Size0", p + "Size1", p + "Size2"],
                        "m_ChoiceSprites": ["Sprites/Window_Settings/chip_off", "Sprites/Window_Settings/chip_on"]}],
        "children": [
            {"name": "Dim", "rect": FULL, "components": [image(color="#1d1a18b0")]},
            {"name": "Panel", "rect": rect((0, 0), (760, 560)), "components": [image("Sprites/Window_Settings/panel")], "children": children},
        ],
    }


def write(name, obj):
    write_file(f"content/Prefabs/Windows/{name}.json", obj)


if __name__ == "__main__":
    write("Window_Bag", bag())
    write("BagItem", bag_item())
    write("Window_Chat", chat())
    write("Window_Tips", tips())
    write("TipItem", tip_item())
    write("Window_RectBanner", banner())
    write("Window_Settings", settings())
