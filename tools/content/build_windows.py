#!/usr/bin/env python3
"""Writes the bag, dialogue, hint and banner window templates (and the bag slot
and hint picture templates) under content/Prefabs/Windows/. Run from the
repository root."""
from ui_json import FULL, INK, button, image, rect, text, write as write_file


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
    plate = lambda name, x: {"name": name, "rect": rect((x, -132), (0, 48)), "components": [image("Sprites/Window_Chat/name_plate", ray=False)],
                             "children": [{"name": "Name", "rect": FULL, "components": [text("", 28, "#fff4dc", bold=True, wrap=False)]}]}
    portrait = lambda name, x: {"name": name, "rect": rect((x, -200), (360, 480), pivot=(0.5, 0)),
                                "components": [image(color="#ffffff00", ray=False, preserveAspect=True)]}
    return {
        "name": "Window_Chat", "rect": FULL,
        "components": [{"type": "Window_Chat", "m_ChacaterImages": ["Portrait0", "Portrait1"], "m_ChacaterNames": ["Plate0/Name", "Plate1/Name"],
                        "m_ContentText": "Box/Line", "m_CursorTrans": "Box/Cursor"}],
        "children": [
            portrait("Portrait0", -420), portrait("Portrait1", 300),
            {"name": "Box", "rect": rect((-60, -262), (1100, 196)), "components": [image("Sprites/Window_Chat/chat_box")],
             "events": [{"on": "click", "call": "Window_Chat.Btn_ContentClick"}],
             "children": [
                 {"name": "Line", "rect": rect((0, -6), (1000, 130)), "components": [text("", 30, align="UpperLeft", lineSpacing=1.1)]},
                 {"name": "Cursor", "rect": rect((506, -70), (32, 32)), "components": [image("Sprites/Window_Chat/cursor", ray=False)]},
             ]},
            plate("Plate0", -420), plate("Plate1", 300),
        ],
    }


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
                    button("Free", "Sprites/Window_Tips/btn_tip", (-165, -20), (300, 90), "Window_Tips.Btn_FreeTip", label="", label_size=30),
                    button("Full", "Sprites/Window_Tips/btn_tip", (165, -20), (300, 90), "Window_Tips.Btn_FullTip", label="", label_size=30),
                ]},
                {"name": "FreeOnly", "active": False, "rect": FULL, "children": [
                    button("Free", "Sprites/Window_Tips/btn_tip", (0, -20), (300, 90), "Window_Tips.Btn_FreeTip", label="", label_size=30),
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


def write(name, obj):
    write_file(f"content/Prefabs/Windows/{name}.json", obj)


if __name__ == "__main__":
    write("Window_Bag", bag())
    write("BagItem", bag_item())
    write("Window_Chat", chat())
    write("Window_Tips", tips())
    write("TipItem", tip_item())
    write("Window_RectBanner", banner())
