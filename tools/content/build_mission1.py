#!/usr/bin/env python3
"""Writes level 1's template, content/Prefabs/Missions/Mission1.json, from the
hotspot rectangles measured on the art (tools/level1_layout.md), and the cropped
pictures of the pick-ups (content/Sprites/Mission1/spots/): a pick-up must be
tappable only where it is drawn, so it is shown through an SVG whose viewBox is
its rectangle. Run from the repository root."""
import json
import os
from ui_json import FULL, at
import re

ART = "content/Sprites/Mission1"
SPRITE = "Sprites/Mission1/"
CLEAR = "#00000000"


def img(sprite=None, color=None, ray=False):
    c = {"type": "Image", "raycastTarget": ray}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    return c


def layer(name, sprite, visible=False, ray=False):
    return {"name": name, "rect": FULL, "components": [img(SPRITE + sprite, None if visible else "#ffffff00", ray)]}


def crop(name, x, y, w, h):
    """A copy of an overlay showing only the rectangle, for a tappable pick-up."""
    src = open(f"{ART}/{name}.svg", encoding="utf-8").read()
    out = re.sub(r'width="\d+" height="\d+" viewBox="[^"]*"', f'width="{w}" height="{h}" viewBox="{x} {y} {w} {h}"', src, count=1)
    os.makedirs(f"{ART}/spots", exist_ok=True)
    open(f"{ART}/spots/{name}.svg", "w", encoding="utf-8").write(out)
    return SPRITE + "spots/" + name


def spot(name, rect, call, arg=None, target=None):
    ev = {"on": "click", "call": call}
    if arg is not None:
        ev["arg"] = arg
    if target:
        ev["target"] = target
    return {"name": name, "rect": rect, "components": [img(color=CLEAR, ray=True)], "events": [ev]}


def pickup(name, sprite_rect_name, x, y, w, h, call, visible=False, ray=False, W=1280, H=720):
    return {"name": name, "rect": at(x, y, w, h, W, H),
            "components": [img(crop(sprite_rect_name, x, y, w, h), None if visible else "#ffffff00", ray)],
            "events": [{"on": "click", "call": call}]}


def room():
    return {"name": "Room", "rect": FULL, "components": [img(SPRITE + "room")], "children": [
        layer("DrawerOpen", "room_drawer_open"), layer("Hammer", "room_hammer"),
        layer("ComputerBroken", "room_computer_broken"), layer("ComputerPaper", "room_computer_paper"),
        layer("Camera", "room_camera", visible=True), layer("GuitarBroken", "room_guitar_broken"),
        layer("GuitarPaper", "room_guitar_paper"), layer("WindowPaper", "room_window_paper"),
        layer("DoorOpen", "room_door_open"),
        spot("TableSpot", at(336, 236, 408, 398), "Panel1_Table.Open", target="TablePanel"),
        spot("GuitarSpot", at(748, 220, 142, 400), "Panel1_Guitar.Open", target="GuitarPanel"),
        spot("WindowSpot", at(892, 120, 244, 512), "Panel1_Guitar.Open", target="GuitarPanel"),
        spot("DoorSpot", at(50, 142, 262, 412), "Mission1.Btn_DoorClick"),
    ]}


def table_panel():
    return {"name": "TablePanel", "active": False, "rect": FULL,
            "components": [img(SPRITE + "table", ray=True),
                           {"type": "Panel1_Table", "m_IsDrakOpenClose": [True, True],
                            "m_DoorOpenImage": "TablePanel/DoorOpen", "m_TableOpenIamge": "TablePanel/DrawerOpen",
                            "m_HammerImage": "TablePanel/Hammer", "m_ComputerBrokenImage": "TablePanel/ComputerBroken",
                            "m_ComputerPaperImage": "TablePanel/ComputerPaper", "m_CameraImage": "TablePanel/Camera",
                            "m_HammerSprite": SPRITE + "item_hammer", "m_ComputerPaperSprite": SPRITE + "item_computer_paper",
                            "m_CameraSprite": SPRITE + "item_camera", "m_Mission": "."}],
            "children": [
                layer("DoorOpen", "table_door_open"), layer("DrawerOpen", "table_drawer_open"),
                layer("ComputerBroken", "table_computer_broken"),
                spot("DrawerSpot", at(728, 480, 298, 98), "Panel1_Table.Btn_OpenTable"),
                spot("ComputerSpot", at(417, 126, 326, 319), "Panel1_Table.Btn_BrokenComputer"),
                pickup("Hammer", "table_hammer", 741, 439, 203, 178, "Panel1_Table.Btn_GetHammer"),
                pickup("ComputerPaper", "table_computer_paper", 535, 134, 147, 122, "Panel1_Table.Btn_GetPaper"),
                pickup("Camera", "table_camera", 846, 312, 169, 125, "Panel1_Table.Btn_GetCamera", visible=True, ray=True),
            ]}


def guitar_panel():
    return {"name": "GuitarPanel", "active": False, "rect": FULL,
            "components": [img(SPRITE + "guitar", ray=True),
                           {"type": "Panel1_Guitar", "m_IsDrakOpenClose": [True, True],
                            "m_GuitarBrokenImage": "GuitarPanel/GuitarBroken", "m_GuitarPaperImage": "GuitarPanel/GuitarPaper",
                            "m_CameraTrigger": "GuitarPanel/TripodSpot", "m_WindowPaperImage": "GuitarPanel/WindowPaper",
                            "m_GuitarPaperSprite": SPRITE + "item_guitar_paper", "m_WindowPaperSprite": SPRITE + "item_window_paper",
                            "m_Mission": "."}],
            "children": [
                layer("GuitarBroken", "guitar_broken"),
                spot("GuitarSpot", at(290, 12, 220, 604), "Panel1_Guitar.Btn_BrokenPaper"),
                spot("TripodSpot", at(722, 326, 152, 248), "Panel1_Guitar.Btn_Camera"),
                pickup("GuitarPaper", "guitar_paper", 368, 362, 97, 106, "Panel1_Guitar.Btn_GetPaper"),
                pickup("WindowPaper", "guitar_window_paper", 820, 66, 102, 114, "Panel1_Guitar.Btn_GetWindowPaper"),
            ]}


def backdrop():
    # Dims the view behind a close-up and keeps taps from reaching it.
    return {"name": "Backdrop", "rect": FULL, "components": [img(color="#1d1a18b0", ray=True)]}


def keypad():
    W, H = 480, 640
    keys = []
    grid = [("1", 72, 134), ("2", 192, 134), ("3", 312, 134), ("4", 72, 226), ("5", 192, 226), ("6", 312, 226),
            ("7", 72, 318), ("8", 192, 318), ("9", 312, 318), ("0", 192, 410)]
    for label, x, y in grid:
        r = at(x, y, 96, 76, W, H)
        keys.append({"name": "Key" + label, "rect": r, "components": [img(SPRITE + "key", ray=True)],
                     "events": [{"on": "click", "call": "Pop1_DoorLock.Btn_SetNum", "arg": label}],
                     "children": [{"name": "Label", "rect": {"pos": [0, 4], "size": [96, 62]},
                                   "components": [{"type": "Text", "text": label, "fontSize": 40, "color": "#2b2320",
                                                   "alignment": "MiddleCenter", "bold": True}]}]})
    special = [("Back", "key_back", 72, 410, "Pop1_DoorLock.Btn_Back"), ("Clear", "key_clear", 312, 410, "Pop1_DoorLock.Btn_Clear"),
               ("Ok", "key_ok", 192, 506, "Pop1_DoorLock.Btn_Right")]
    for name, sprite, x, y, call in special:
        keys.append({"name": name, "rect": at(x, y, 96, 76, W, H), "components": [img(SPRITE + sprite, ray=True)],
                     "events": [{"on": "click", "call": call}]})
    display = {"name": "Display", "rect": at(60, 36, 360, 76, W, H),
               "components": [{"type": "Text", "text": "", "fontSize": 48, "color": "#8ff07a", "alignment": "MiddleCenter", "bold": True}]}
    return {"name": "DoorLockPop", "active": False, "rect": FULL,
            "components": [{"type": "Pop1_DoorLock", "m_ClickTriggers": [f"DoorLockPop/Keypad/Key{d}" for d in "1234567890"],
                            "m_ContentText": "DoorLockPop/Keypad/Display", "m_CorrectKeys": "5283", "m_IsAutoSuccess": False,
                            "m_Mission": ".", "m_PanelTable": "TablePanel"}],
            "children": [backdrop(), {"name": "Keypad", "rect": {"pos": [-60, 0], "size": [W, H]},
                                      "components": [img(SPRITE + "keypad_panel", ray=True)], "children": [display] + keys}]}


def camera_pop():
    W, H = 640, 480
    return {"name": "CameraPop", "active": False, "rect": FULL,
            "components": [{"type": "BagPop1_Camera", "m_CameraImage": "CameraPop/Card/Camera", "m_CameraBrokenImage": "CameraPop/Card/Broken",
                            "m_PaperImage": "CameraPop/Card/Paper", "m_CameraPaperSprite": SPRITE + "item_camera_paper", "m_Mission": "."}],
            "children": [backdrop(), {"name": "Card", "rect": {"pos": [-60, 0], "size": [W, H]},
                                      "components": [img(SPRITE + "camera_pop", ray=True)], "children": [
                {"name": "Broken", "rect": FULL, "components": [img(SPRITE + "camera_broken", "#ffffff00")]},
                pickup("Camera", "camera_whole", 99, 98, 442, 313, "BagPop1_Camera.Btn_BrokenCamera", visible=True, ray=True, W=W, H=H),
                pickup("Paper", "camera_paper", 219, 75, 201, 118, "BagPop1_Camera.Btn_GetPaper", W=W, H=H),
            ]}]}


def paper_pop():
    return {"name": "PaperPop", "active": False, "rect": FULL,
            "components": [{"type": "Pop1_PaperCombi", "m_PaperImages": ["PaperPop/Card/Guitar", "PaperPop/Card/Computer", "PaperPop/Card/Window"]}],
            "children": [backdrop(), {"name": "Card", "rect": {"pos": [-60, 0], "size": [640, 480]},
                                      "components": [img(SPRITE + "paper_card", ray=True)], "children": [
                {"name": "Guitar", "rect": FULL, "components": [img(SPRITE + "scrap_guitar_on", "#ffffff00")]},
                {"name": "Computer", "rect": FULL, "components": [img(SPRITE + "scrap_computer_on", "#ffffff00")]},
                {"name": "Window", "rect": FULL, "components": [img(SPRITE + "scrap_window_on", "#ffffff00")]},
            ]}]}


def mission():
    chat = {"m_NPCNamesId": ["Name_Nora", "Name_Kai"],
            "m_NPCSprites": ["Sprites/Common/portrait_nora", "Sprites/Common/portrait_kai"],
            "m_NPCChatData": [{"m_NPCIndex": i % 2, "m_NPCTextId": f"M1_Chat0_{i + 1}"} for i in range(5)]}
    return {"name": "Mission1", "rect": FULL,
            "components": [{"type": "Mission1",
                            "m_TableOpenIamge": "Room/DrawerOpen", "m_HammerImage": "Room/Hammer",
                            "m_ComputerBrokenImage": "Room/ComputerBroken", "m_ComputerPaperImage": "Room/ComputerPaper",
                            "m_CameraImage": "Room/Camera", "m_GuitarBrokenImage": "Room/GuitarBroken",
                            "m_GuitarPaperImage": "Room/GuitarPaper", "m_DoorOpenImage": "Room/DoorOpen",
                            "m_WindowPaper": "Room/WindowPaper", "m_PopDoorLock": "DoorLockPop",
                            "m_TipSprites": [SPRITE + "tip_1", SPRITE + "tip_2", SPRITE + "tip_3"],
                            "m_CombiInfos": [], "m_SplitInfos": [],
                            "m_BagPopInfos": [{"m_ItemName": "Camera", "m_BagPop": "CameraPop"},
                                              {"m_ItemName": "CameraPaper", "m_BagPop": "PaperPop"}],
                            "m_ChatDatas": [chat]}],
            "children": [room(), table_panel(), guitar_panel(), keypad(), camera_pop(), paper_pop()]}


if __name__ == "__main__":
    os.makedirs("content/Prefabs/Missions", exist_ok=True)
    with open("content/Prefabs/Missions/Mission1.json", "w", encoding="utf-8") as f:
        json.dump(mission(), f, ensure_ascii=False, indent=1)
        f.write("\n")
