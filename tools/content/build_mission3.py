#!/usr/bin/env python3
"""Writes level 3's template, content/Prefabs/Missions/Mission3.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission3.md).
Run from the repository root."""
from authoring import Level, at, rect

L = Level(3)
W, H = 1280, 720
CODE = "4729"  # the forecast's signs, in order, read through the table on the window


def pillow():
    """The pillow slides aside by its anchored x, so it is anchored at its own rest centre (x 0 = at rest)."""
    x, y, w, h = 464, 328, 154, 112
    n = L.pickup("Pillow", "room_pillow", x, y, w, h, call="Mission3.Btn_MovePillow", visible=True)
    n["rect"] = rect((0, 0), (w, h), anchor=((x + w / 2) / W, 1 - (y + h / 2) / H))
    return n


def room():
    return L.view_node("Room", "room", [
        L.layer("TVOn", "room_tv_on"), L.layer("WindowTip", "room_window_tip"), L.layer("PlateEmpty", "room_plate_empty"),
        L.layer("DrawerOpen", "room_drawer_open"), L.layer("DoorOpen", "room_door_open"),
        L.spot("DoorSpot", at(40, 136, 192, 376), "Mission3.Btn_OpenDoor"),
        L.spot("WindowSpot", at(258, 50, 384, 246), "Panel3_Window.Open", target="WindowPanel"),
        L.spot("TVSpot", at(820, 216, 278, 200), "Pop3_TV.Open", target="TVPop"),
        L.spot("PlateSpot", at(598, 518, 140, 48), "Pop3_Plate.Open", target="PlatePop"),
        L.spot("TableSpot", at(514, 568, 252, 52), "Pop3_TableLock.Open", target="TableLockPop"),
        L.pickup("Tea", "room_tea", 446, 466, 90, 88, call="Mission3.Btn_GetTea", visible=True),
        L.pickup("Remote", "room_remote", 518, 404, 100, 34, call="Mission3.Btn_GetRemoteControl", visible=True, ray=False),
        pillow(),
        L.pickup("Key", "room_key", 560, 582, 86, 30, call="Mission3.Btn_GetKey"),
    ])


def window_panel():
    script = {"type": "Panel3_Window", "m_IsDrakOpenClose": [True, True], "m_TipImage": "WindowPanel/Tip", "m_Mission": "."}
    return L.view("WindowPanel", "window", script, [
        L.layer("Tip", "window_tip"),
        L.spot("GlassSpot", at(270, 92, 640, 475), "Panel3_Window.Btn_SetTip"),
    ])


def tv_pop():
    w, h = 720, 500
    script = {"type": "Pop3_TV", "m_TVOpenImage": "TVPop/Card/TVOn", "m_Mission": "."}
    return L.pop("TVPop", "tv_pop", (w, h), script, [
        L.layer("TVOn", "tv_pop_on"),
        L.spot("SetSpot", at(90, 48, 540, 390, w, h), "Pop3_TV.Btn_OpenTV"),
    ])


def plate_pop():
    w, h = 640, 480
    script = {"type": "Pop3_Plate", "m_PaperImage": "PlatePop/Card/Paper", "m_PaperSprite": L.sprite("item_paper"),
              "m_PaperSpriteBig": L.sprite("paper_big"), "m_Mission": "."}
    # The note's picture is the plate without it: transparent until the note is taken.
    return L.pop("PlatePop", "plate_pop", (w, h), script, [
        L.pickup("Paper", "plate_pop_empty", 316, 168, 206, 156, call="Pop3_Plate.Btn_GetPaper", ray=True, W=w, H=h),
    ])


def table_lock():
    return L.keypad("TableLockPop", "Pop3_TableLock", CODE, plate="keypad_plate", solved=["keypad_lamp_on"], fields={"m_Mission": "."})


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M3_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission3",
              "m_PlatePaperImage": "Room/PlateEmpty", "m_PillowImage": "Room/Pillow", "m_RemoteControlImage": "Room/Remote",
              "m_TeaImage": "Room/Tea", "m_TVOpenImage": "Room/TVOn", "m_WindowTipImage": "Room/WindowTip",
              "m_TableTrigger": "Room/TableSpot", "m_TableOpenImage": "Room/DrawerOpen", "m_TableKeyImage": "Room/Key",
              "m_DoorOpenImage": "Room/DoorOpen",
              "m_RemoteControlSprite": L.sprite("item_remote"), "m_TeaSprite": L.sprite("item_tea"), "m_KeySprite": L.sprite("item_key"),
              "m_TipSprites": [L.sprite(f"tip_{i}") for i in range(1, 6)],
              "m_CombiInfos": [L.recipe("Paper", "Tea", "PaperTea", "Normal", "item_paper_tea", "paper_tea_big")],
              "m_SplitInfos": [], "m_BagPopInfos": [],
              "m_ChatDatas": [chat]}
    return L.mission(script, [room(), window_panel(), tv_pop(), plate_pop(), table_lock()])


if __name__ == "__main__":
    L.write(mission())
