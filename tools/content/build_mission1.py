#!/usr/bin/env python3
"""Writes level 1's template, content/Prefabs/Missions/Mission1.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission1.md).
Run from the repository root."""
from authoring import FULL, Level, at, node

L = Level(1)


def room():
    return L.view_node("Room", "room", [
        L.layer("DrawerOpen", "room_drawer_open"), L.layer("Hammer", "room_hammer"),
        L.layer("ComputerBroken", "room_computer_broken"), L.layer("ComputerPaper", "room_computer_paper"),
        L.layer("Camera", "room_camera", visible=True), L.layer("GuitarBroken", "room_guitar_broken"),
        L.layer("GuitarPaper", "room_guitar_paper"), L.layer("WindowPaper", "room_window_paper"),
        L.layer("DoorOpen", "room_door_open"),
        L.spot("TableSpot", at(336, 236, 408, 398), "Panel1_Table.Open", target="TablePanel"),
        L.spot("GuitarSpot", at(748, 220, 142, 400), "Panel1_Guitar.Open", target="GuitarPanel"),
        L.spot("WindowSpot", at(892, 120, 244, 512), "Panel1_Guitar.Open", target="GuitarPanel"),
        L.spot("DoorSpot", at(50, 142, 262, 412), "Mission1.Btn_DoorClick"),
    ])


def table_panel():
    script = {"type": "Panel1_Table", "m_IsDrakOpenClose": [True, True],
              "m_DoorOpenImage": "TablePanel/DoorOpen", "m_TableOpenIamge": "TablePanel/DrawerOpen",
              "m_HammerImage": "TablePanel/Hammer", "m_ComputerBrokenImage": "TablePanel/ComputerBroken",
              "m_ComputerPaperImage": "TablePanel/ComputerPaper", "m_CameraImage": "TablePanel/Camera",
              "m_HammerSprite": L.sprite("item_hammer"), "m_ComputerPaperSprite": L.sprite("item_computer_paper"),
              "m_CameraSprite": L.sprite("item_camera"), "m_Mission": "."}
    return L.view("TablePanel", "table", script, [
        L.layer("DoorOpen", "table_door_open"), L.layer("DrawerOpen", "table_drawer_open"),
        L.layer("ComputerBroken", "table_computer_broken"),
        L.spot("DrawerSpot", at(728, 480, 298, 98), "Panel1_Table.Btn_OpenTable"),
        L.spot("ComputerSpot", at(417, 126, 326, 319), "Panel1_Table.Btn_BrokenComputer"),
        # The wall keypad is drawn here too: it opens the same keypad as the room's door.
        L.spot("KeypadSpot", at(228, 252, 92, 172), "Pop1_DoorLock.Open", target="DoorLockPop"),
        L.pickup("Hammer", "table_hammer", 741, 439, 203, 178, call="Panel1_Table.Btn_GetHammer"),
        L.pickup("ComputerPaper", "table_computer_paper", 535, 134, 147, 122, call="Panel1_Table.Btn_GetPaper"),
        L.pickup("Camera", "table_camera", 846, 312, 169, 125, call="Panel1_Table.Btn_GetCamera", visible=True),
    ])


def guitar_panel():
    script = {"type": "Panel1_Guitar", "m_IsDrakOpenClose": [True, True],
              "m_GuitarBrokenImage": "GuitarPanel/GuitarBroken", "m_GuitarPaperImage": "GuitarPanel/GuitarPaper",
              "m_CameraTrigger": "GuitarPanel/TripodSpot", "m_WindowPaperImage": "GuitarPanel/WindowPaper",
              "m_GuitarPaperSprite": L.sprite("item_guitar_paper"), "m_WindowPaperSprite": L.sprite("item_window_paper"),
              "m_TripodCameraImage": "GuitarPanel/TripodCamera", "m_FlashImage": "GuitarPanel/Flash",
              "m_Mission": "."}
    return L.view("GuitarPanel", "guitar", script, [
        L.layer("GuitarBroken", "guitar_broken"), L.layer("TripodCamera", "guitar_tripod_camera"),
        L.spot("GuitarSpot", at(290, 12, 220, 604), "Panel1_Guitar.Btn_BrokenPaper"),
        L.spot("TripodSpot", at(722, 326, 152, 248), "Panel1_Guitar.Btn_Camera"),
        L.pickup("GuitarPaper", "guitar_paper", 368, 362, 97, 106, call="Panel1_Guitar.Btn_GetPaper"),
        L.pickup("WindowPaper", "guitar_window_paper", 820, 66, 102, 114, call="Panel1_Guitar.Btn_GetWindowPaper"),
        L.layer("Flash", "guitar_flash"),
    ])


def door_lock():
    return L.keypad("DoorLockPop", "Pop1_DoorLock", "5283", fields={"m_Mission": ".", "m_PanelTable": "TablePanel"})


def camera_pop():
    W, H = 640, 480
    script = {"type": "BagPop1_Camera", "m_CameraImage": "CameraPop/Card/Camera", "m_CameraBrokenImage": "CameraPop/Card/Broken",
              "m_PaperImage": "CameraPop/Card/Paper", "m_CameraPaperSprite": L.sprite("item_camera_paper"),
              "m_BrokenSprite": L.sprite("item_camera_broken"), "m_Mission": "."}
    return L.pop("CameraPop", "camera_pop", (W, H), script, [
        L.layer("Broken", "camera_broken"),
        L.pickup("Camera", "camera_whole", 99, 98, 442, 313, call="BagPop1_Camera.Btn_BrokenCamera", visible=True, W=W, H=H),
        L.pickup("Paper", "camera_paper", 219, 75, 201, 118, call="BagPop1_Camera.Btn_GetPaper", W=W, H=H),
    ])


SCRAPS = ["guitar", "computer", "window"]  # m_PaperImages order


def card_icons():
    """The card's bag icon for every set of scraps laid on it: index = bit i set for scrap i."""
    icons = [L.sprite("item_camera_paper")]
    for mask in range(1, 1 << len(SCRAPS)):
        parts = [f"item_camera_paper_{s}" for i, s in enumerate(SCRAPS) if mask & (1 << i)]
        icons.append(L.stack(f"item_camera_paper_{mask}", "item_camera_paper", parts))
    return icons


def paper_pop():
    script = {"type": "Pop1_PaperCombi", "m_PaperImages": ["PaperPop/Card/Guitar", "PaperPop/Card/Computer", "PaperPop/Card/Window"],
              "m_CardSprites": card_icons()}
    return L.pop("PaperPop", "paper_card", (640, 480), script, [
        L.layer("Guitar", "scrap_guitar_on"), L.layer("Computer", "scrap_computer_on"), L.layer("Window", "scrap_window_on"),
    ])


def hint_strip():
    """The free hint, the only picture a player of level 1 sees: the whole path in nine numbered steps."""
    tiles = [("tip_1", 0, 0, 0.5), ("tip_2", 400, 0, 0.5), ("tip_bag", 0, 225, 0.5), ("tip_3", 400, 225, 0.5)]
    steps = [(1, 17, 32), (2, 149, 32), (3, 281, 32), (4, 417, 32), (5, 617, 32),
             (6, 17, 257), (7, 417, 257), (8, 547, 257), (9, 677, 257)]
    return L.compose("hint_strip", tiles, steps)


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M1_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission1",
              "m_TableOpenIamge": "Room/DrawerOpen", "m_HammerImage": "Room/Hammer",
              "m_ComputerBrokenImage": "Room/ComputerBroken", "m_ComputerPaperImage": "Room/ComputerPaper",
              "m_CameraImage": "Room/Camera", "m_GuitarBrokenImage": "Room/GuitarBroken",
              "m_GuitarPaperImage": "Room/GuitarPaper", "m_DoorOpenImage": "Room/DoorOpen",
              "m_WindowPaper": "Room/WindowPaper", "m_PopDoorLock": "DoorLockPop",
              "m_TipSprites": [hint_strip(), L.sprite("tip_1"), L.sprite("tip_2"), L.sprite("tip_bag"), L.sprite("tip_3")],
              "m_CombiInfos": [], "m_SplitInfos": [],
              "m_BagPopInfos": [{"m_ItemName": "Camera", "m_BagPop": "CameraPop"},
                                {"m_ItemName": "CameraPaper", "m_BagPop": "PaperPop"}],
              "m_ChatDatas": [chat]}
    return L.mission(script, [room(), table_panel(), guitar_panel(), door_lock(), camera_pop(), paper_pop()])


if __name__ == "__main__":
    L.write(mission())
