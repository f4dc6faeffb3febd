#!/usr/bin/env python3
"""Writes level 2's template, content/Prefabs/Missions/Mission2.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission2.md).
Run from the repository root."""
from authoring import Level, at

L = Level(2)

CODE = "3948"                 # drawn on the rubbed note (big_paper_rubbed)
WHEEL_X, WHEEL_Y = [140, 260, 380, 500], 196
LOCK_W, LOCK_H = 640, 420
COIN = L.item("Coin", "Normal", "item_coin")
COIN_IMAGES = ["Room/Coin", "BedPanel/Coin"]


def room():
    return L.view_node("Room", "room", [
        L.layer("LipStickGone", "room_lipstick_gone"), L.layer("PiggyPaper", "room_piggy_paper"),
        L.layer("CabinetHandle", "room_cabinet_handle"),
        L.layer("CabinetEmpty", "room_cabinet_empty"),
        L.layer("DoorOpen", "room_door_open"),
        L.spot("BedSpot", at(44, 134, 798, 570), "Panel2_Bed.Open", target="BedPanel"),
        L.spot("DressingSpot", at(846, 224, 290, 346), "Panel2_DressingTable.Open", target="DressingPanel"),
        # The coin can be picked up in either view; whichever is tapped first takes both away.
        L.pickup("Coin", "room_coin", 404, 582, 62, 44, item=COIN, visible=True, hide=COIN_IMAGES, ray_false=COIN_IMAGES),
    ])


def bed_panel():
    script = {"type": "Panel2_Bed", "m_IsDrakOpenClose": [True, True], "m_PanelDoor": "DoorPanel"}
    return L.view("BedPanel", "bed", script, [
        L.layer("DoorOpen", "bed_door_open"),
        L.spot("DoorSpot", at(100, 130, 278, 475), "Panel2_Bed.Btn_DoorClick"),
        L.pickup("Coin", "bed_coin", 556, 636, 84, 72, item=COIN, visible=True, hide=COIN_IMAGES, ray_false=COIN_IMAGES),
        L.layer("CabinetOpen", "bed_cabinet_open"),
        # Lies behind the closed cabinet door from the start; the wheels make it tappable.
        L.pickup("Handle", "bed_handle", 990, 478, 100, 48, item=L.item("Handle", "Normal", "item_handle"), visible=True,
                 ray=False, show=["Room/CabinetEmpty"]),
        L.pickup("CabinetClosed", "bed_cabinet_closed", 943, 418, 186, 202, call="Pop2_BedStandLock.Open",
                 target="BedStandLockPop", visible=True),
    ])


def door_panel():
    script = {"type": "Panel2_Door", "m_IsDrakOpenClose": [True, True], "m_HandleImage": "DoorPanel/Handle",
              "m_DoorImage": "BedPanel/DoorOpen", "m_PanelBed": "BedPanel", "m_Mission": "."}
    return L.view("DoorPanel", "door", script, [
        L.spot("DoorSpot", at(200, 130, 570, 590), "Panel2_Door.Btn_SetHandle"),
        L.layer("Handle", "door_handle"),
    ])


def dressing_panel():
    script = {"type": "Panel2_DressingTable", "m_IsDrakOpenClose": [True, True],
              "m_LipStickImage": "DressingPanel/LipStick", "m_PiggeyBankTrigger": "DressingPanel/PiggySpot",
              "m_PaperImage": "DressingPanel/Paper", "m_PaperSprite": L.sprite("item_paper"),
              "m_PaperBigSprite": L.sprite("big_paper"), "m_LipStickSprite": L.sprite("item_lipstick"), "m_Misison": "."}
    return L.view("DressingPanel", "dressing", script, [
        L.pickup("LipStick", "dressing_lipstick", 214, 326, 72, 150, call="Panel2_DressingTable.Btn_GetLipStick", visible=True),
        L.spot("PiggySpot", at(880, 300, 228, 176), "Panel2_DressingTable.Btn_SetCoin"),
        L.pickup("Paper", "dressing_paper", 950, 222, 100, 128, call="Panel2_DressingTable.Btn_GetPaper"),
    ])


def bed_stand_lock():
    name = "BedStandLockPop"
    labels = [str(d) for d in range(10)]
    start = [0] * len(WHEEL_X)
    wheels = [L.wheel(i, x, WHEEL_Y, labels, "Pop2_BedStandLock.Btn_ItemClick", start[i], space=36, size=(96, 150),
                      drum="wheel_drum", glass="wheel_glass", W=LOCK_W, H=LOCK_H, font=60) for i, x in enumerate(WHEEL_X)]
    triggers, strips = L.wheel_paths(f"{name}/Card", len(WHEEL_X))
    script = {"type": "Pop2_BedStandLock", "m_ItemTriggers": triggers, "m_ContentTrans": strips,
              "m_CorrectKey": CODE, "m_myKey": start, "m_ItemSpace": 36,
              "m_BedStandOpenImage": "BedPanel/CabinetOpen", "m_BedStandCloseImage": "BedPanel/CabinetClosed",
              "m_HandleImage": "BedPanel/Handle", "m_HandleImage2": "Room/CabinetHandle"}
    return L.pop(name, "lock_pop", (LOCK_W, LOCK_H), script, wheels)


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M2_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission2", "m_LipStickIamge": "Room/LipStickGone", "m_DoorOpenImage": "Room/DoorOpen",
              "m_PiggyPaperImage": "Room/PiggyPaper",
              "m_TipSprites": [L.sprite("tip_1"), L.sprite("tip_2"), L.sprite("tip_3")],
              "m_CombiInfos": [L.recipe("Paper", "LipStick", "RubbedPaper", "Tip", "item_paper_rubbed", "big_paper_rubbed")],
              "m_SplitInfos": [], "m_BagPopInfos": [], "m_ChatDatas": [chat]}
    return L.mission(script, [room(), bed_panel(), dressing_panel(), door_panel(), bed_stand_lock()])


if __name__ == "__main__":
    L.write(mission())
