#!/usr/bin/env python3
"""Writes level 5's template, content/Prefabs/Missions/Mission5.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission5.md).
Run from the repository root."""
from authoring import FULL, HIDDEN, Level, at, click, node

L = Level(5)

# The colours a block of the left drawer's lock steps through, in order (index 0 first), and the
# symbol each colour carries, so the answer reads from shapes too: red heart, yellow star, blue drop,
# green leaf (the niche's blocks show the same).
BLOCK_COLORS = [[0.85, 0.28, 0.23, 1], [0.95, 0.76, 0.19, 1], [0.25, 0.5, 0.82, 1], [0.3, 0.67, 0.33, 1]]
BLOCK_SYMBOLS = ["symbol_heart", "symbol_star", "symbol_drop", "symbol_leaf"]
FLAG_X = [190 + 63 * i for i in range(13)]  # flag poles of the painting view
WHEEL_X = [95 + 110 * i for i in range(4)]  # wheel centres on the right drawer's plate (520 x 340)


# The painting view drawn into the room: paint-view point (x, y) lands on (ROOM_PAINT_AT + ROOM_PAINT_SCALE * (x, y)).
ROOM_PAINT_AT, ROOM_PAINT_SCALE = (355.2, 49.85), 0.405


def room_flags():
    """The rail's flags as the room shows them, raised and lowered with the painting view's (the same art, smaller)."""
    (ox, oy), k = ROOM_PAINT_AT, ROOM_PAINT_SCALE
    return [node(f"Flag{i}", at(ox + k * (x - 14), oy + k * 448, k * 60, k * 204), [L.img("flag_up", HIDDEN)])
            for i, x in enumerate(FLAG_X)]


def room():
    return L.view_node("Room", "room", room_flags() + [
        L.layer("Book", "room_book"), L.layer("Paint", "room_paint"), L.layer("PaintGlass", "room_paint_glass"),
        L.layer("TableGlass", "room_glass", visible=True),
        L.layer("LeftOpen", "room_left_open"), L.layer("RightOpen", "room_right_open"),
        L.layer("DoorOpen", "room_door_open"), L.layer("Handle", "room_handle"),
        L.spot("ShelfSpot", at(40, 140, 286, 465), "Panel5_BookShelf.Open", target="ShelfPanel"),
        L.spot("PaintSpot", at(410, 55, 360, 270), "Panel5_Paint.Open", target="PaintPanel"),
        L.spot("TableSpot", at(385, 370, 420, 280), "Panel5_Table.Open", target="TablePanel"),
        L.spot("DoorSpot", at(876, 126, 238, 478), "Mission5.Btn_OpenDoor"),
    ])


def shelf_panel():
    script = {"type": "Panel5_BookShelf", "m_IsDrakOpenClose": [True, True],
              "m_SignImage": "ShelfPanel/Sign", "m_BookTrigger": "ShelfPanel/BookSpot", "m_Mission": "."}
    return L.view("ShelfPanel", "shelf", script, [
        L.layer("Sign", "shelf_sign"),
        L.spot("BookSpot", at(365, 224, 432, 214), "Panel5_BookShelf.Btn_BookClick"),
    ])


def paint_panel():
    flags = [node(f"Flag{i}", at(x - 14, 448, 60, 204), [L.img("flag_up", HIDDEN, ray=True)],
                  events=[click("Panel5_Paint.Btn_FlagClick", i)]) for i, x in enumerate(FLAG_X)]
    script = {"type": "Panel5_Paint", "m_IsDrakOpenClose": [True, True],
              "m_FlagImages": [f"PaintPanel/Flag{i}" for i in range(13)],
              "m_PaintImage": "PaintPanel/Niche", "m_PaintGlassImage": "PaintPanel/Glass", "m_Mission": "."}
    # The niche covers the painting only, so it never catches a tap meant for a flag.
    niche = node("Niche", at(290, 30, 580, 370), [L.img(L.crop("paint_niche", 290, 30, 580, 370), HIDDEN)])
    glass = node("Glass", at(500, 196, 160, 150), [L.img(L.crop("paint_glass", 500, 196, 160, 150), HIDDEN)],
                 events=[click("Panel5_Paint.Btn_SetGlass")])
    return L.view("PaintPanel", "paint", script, flags + [niche, glass])


def table_panel():
    script = {"type": "Panel5_Table", "m_IsDrakOpenClose": [True, True],
              "m_TableLeftTrigger": "TablePanel/LeftSpot", "m_TableRightTrigger": "TablePanel/RightSpot",
              "m_TableLeftOpenImage": "TablePanel/LeftOpen", "m_TableRightOpenImage": "TablePanel/RightOpen",
              "m_KeyImage": "TablePanel/Key", "m_HandleImage": "TablePanel/Handle", "m_GlassImage": "TablePanel/Glass",
              "m_GlassSprite": L.sprite("item_glass"), "m_KeySprite": L.sprite("item_key"),
              "m_HandleSprite": L.sprite("item_handle"), "m_Mission": "."}
    return L.view("TablePanel", "table", script, [
        L.layer("LeftOpen", "table_left_open"), L.layer("RightOpen", "table_right_open"),
        L.spot("LeftSpot", at(170, 322, 390, 160), "Pop5_TableLeft.Open", target="LeftLockPop"),
        L.spot("RightSpot", at(620, 322, 390, 160), "Pop5_TableRight.Open", target="RightLockPop"),
        L.pickup("Glass", "table_glass", 790, 130, 100, 142, call="Panel5_Table.Btn_GetGlass", visible=True),
        L.pickup("Key", "table_key", 284, 332, 134, 56, call="Panel5_Table.Btn_GetKey"),
        L.pickup("Handle", "table_handle", 718, 332, 156, 52, call="Panel5_Table.Btn_GetHandle"),
    ])


def left_lock():
    W, H = 660, 380
    symbol = {"pos": [0, 3], "size": [60, 60]}  # on the block's face, above its lower bevel
    blocks = [node(f"Block{i}", at(40 + 152 * i, 96, 124, 124, W, H), [L.img("block", ray=True, color=BLOCK_COLORS[0])],
                   children=[node("Symbol", symbol, [L.img(BLOCK_SYMBOLS[0])])],
                   events=[click("Pop5_TableLeft.Btn_ColorClick", i)]) for i in range(4)]
    script = {"type": "Pop5_TableLeft", "m_BlockImages": [f"LeftLockPop/Card/Block{i}" for i in range(4)],
              "m_BlockSymbols": [f"LeftLockPop/Card/Block{i}/Symbol" for i in range(4)],
              "m_BlockColors": BLOCK_COLORS, "m_SymbolSprites": [L.sprite(n) for n in BLOCK_SYMBOLS],
              "m_PanelTable": "TablePanel"}
    return L.pop("LeftLockPop", "colour_lock", (W, H), script, blocks)


def right_lock():
    labels = [str(d) for d in range(10)]
    wheels = [L.wheel(i, x, 170, labels, "Pop5_TableRight.Btn_ItemClick") for i, x in enumerate(WHEEL_X)]
    triggers, strips = L.wheel_paths("RightLockPop/Plate", 4)
    script = {"type": "Pop5_TableRight", "m_ItemTriggers": triggers, "m_ContentTrans": strips,
              "m_CorrectKey": "4729", "m_myKey": [0, 0, 0, 0], "m_ItemSpace": 30, "m_PanelTable": "TablePanel"}
    return L.pop("RightLockPop", "wheel_lock", (520, 340), script, wheels, card="Plate")


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M5_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission5",
              "m_BookImage": "Room/Book", "m_PaintImage": "Room/Paint", "m_PaintGlassImage": "Room/PaintGlass",
              "m_TableGlassImage": "Room/TableGlass", "m_LeftTableImage": "Room/LeftOpen",
              "m_RightTableImage": "Room/RightOpen", "m_DoorImage": "Room/DoorOpen", "m_HandleImage": "Room/Handle",
              "m_RoomFlagImages": [f"Room/Flag{i}" for i in range(13)],
              "m_TipSprites": [L.sprite(f"tip_{i}") for i in range(1, 5)],
              "m_CombiInfos": [], "m_SplitInfos": [], "m_BagPopInfos": [], "m_ChatDatas": [chat]}
    return L.mission(script, [room(), shelf_panel(), paint_panel(), table_panel(), left_lock(), right_lock()])


if __name__ == "__main__":
    L.write(mission())
