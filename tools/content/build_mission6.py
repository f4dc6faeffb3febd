#!/usr/bin/env python3
"""Writes level 6's template, content/Prefabs/Missions/Mission6.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission6.md).
Run from the repository root."""
from authoring import HIDDEN, Level, at, click, node

L = Level(6)

# The answers the art shows: the jars in the cupboard, and the dials' start angles.
DOOR_CODE = "3816"
POWER_REST, TIME_REST = 90, 359.9


def room_knob(name, cx, cy, rot, sprite="room_knob_pointer", size=18):
    """A small pointer of the room view (the oven's knobs, the cupboard's dials), turned with its close-up's."""
    r = at(cx - size / 2, cy - size / 2, size, size)
    r["rot"] = rot
    return node(name, r, [L.img(sprite)])


def room():
    return L.view_node("Room", "room", [
        L.layer("CupboardOpen", "room_cupboard_open"), L.layer("DoorOpen", "room_door_open"),
        L.layer("SinkDish", "room_sink_dish"),
        room_knob("CupboardRed", 380, 246, 0, "room_dial_hour", 20), room_knob("CupboardBlue", 430, 246, 0, "room_dial_minute", 20),
        L.spot("FridgeSpot", at(40, 148, 190, 452), "Pop6_Refrigerator.Open", target="FridgePop"),
        L.spot("SinkSpot", at(290, 258, 170, 110), "Panel6_Sink.Open", target="SinkPanel"),
        L.spot("OvenSpot", at(574, 244, 148, 102), "Pop6_MicrowaveOven.Open", target="OvenPop"),
        L.spot("CupboardSpot", at(254, 100, 302, 162), "Pop6_CupboardLock.Open", target="CupboardPop"),
        L.spot("ClosetSpot", at(744, 142, 162, 460), "Pop6_Closet.Open", target="ClosetPop"),
        L.spot("DoorSpot", at(906, 136, 222, 426), "Mission6.Btn_DoorClick"),
        L.pickup("Dish", "room_dish_gone", 458, 328, 114, 39, call="Mission6.Btn_GetDish", ray=True),
        L.pickup("Box", "room_box", 776, 94, 98, 54, item=L.item("Box", "BagPop", "item_box"), visible=True),
        # The oven as the close-up leaves it; drawn last, as its open door reaches over the worktop.
        L.layer("OvenInside", "room_oven_inside"), L.layer("OvenMeat", "room_oven_meat_raw"),
        L.layer("OvenDoorOpen", "room_oven_door_open"), L.layer("OvenGlass", "room_oven_glass"),
        room_knob("OvenPower", 696, 276, POWER_REST), room_knob("OvenTimer", 696, 310, TIME_REST),
    ])


def sink_panel():
    script = {"type": "Panel6_Sink", "m_IsDrakOpenClose": [True, True],
              "m_WashTrigger": "SinkPanel/WashSpot", "m_DishImage": "SinkPanel/Dish",
              "m_DishSprite": L.sprite("item_clean_dish"), "m_DishBigSprite": L.sprite("dish_clean"), "m_Mission": "."}
    return L.view("SinkPanel", "sink", script, [
        L.spot("WashSpot", at(330, 290, 620, 412), "Panel6_Sink.Btn_WashDish"),
        node("Dish", at(475, 335, 330, 330), [L.img("dish_dirty", HIDDEN)]),
    ])


def fridge_pop():
    W, H = 560, 640
    script = {"type": "Pop6_Refrigerator", "m_CloseImage": "FridgePop/Card/DoorsSpot", "m_OpenImage": "FridgePop/Card/Open",
              "m_MeatImage": "FridgePop/Card/Meat", "m_MeatSprite": L.sprite("item_frozen_meat"), "m_Mission": "."}
    return L.pop("FridgePop", "fridge_pop", (W, H), script, [
        L.layer("Open", "fridge_open"),
        L.pickup("Meat", "fridge_meat", 194, 88, 172, 96, call="Pop6_Refrigerator.Btn_GetMeast", W=W, H=H),
        L.spot("DoorsSpot", at(150, 46, 260, 556, W, H), "Pop6_Refrigerator.Btn_OpenRefrigerator"),
    ])


def knob(name, sprite, cx, cy, rot, call, W, H):
    """A dial knob drawn pointing up, turned to its rest angle; it takes taps once the meat is in."""
    r = at(cx - 46, cy - 46, 92, 92, W, H)
    r["rot"] = rot
    return node(name, r, [L.img(sprite, ray=False)], events=[click(call)])


def oven_pop():
    W, H = 800, 500
    script = {"type": "Pop6_MicrowaveOven", "m_ItemImages": ["OvenPop/Card/PowerKnob", "OvenPop/Card/TimeKnob"],
              "m_CloseImage": "OvenPop/Card/Door", "m_MeatImage": "OvenPop/Card/Meat",
              "m_MeatSprite": L.sprite("item_meat"), "m_MeatBigSprite": L.sprite("oven_meat_cooked"), "m_Mission": "."}
    # The meat spot covers the whole cavity; the door covers it and the paper where the open door is drawn.
    return L.pop("OvenPop", "oven_pop", (W, H), script, [
        node("Meat", at(176, 72, 344, 344, W, H), [L.img("oven_meat_raw", HIDDEN, ray=True)], events=[click("Pop6_MicrowaveOven.Btn_GetMeat")]),
        L.pickup("Door", "oven_door", 28, 28, 508, 444, call="Pop6_MicrowaveOven.Btn_Open", visible=True, W=W, H=H),
        knob("PowerKnob", "knob_power", 645, 172, POWER_REST, "Pop6_MicrowaveOven.Btn_FireClick", W, H),
        knob("TimeKnob", "knob_time", 645, 338, TIME_REST, "Pop6_MicrowaveOven.Btn_TimeClick", W, H),
    ])


def closet_pop():
    W, H = 520, 640
    script = {"type": "Pop6_Closet", "m_ClosetOpenImage": "ClosetPop/Card/Open", "m_KnifeImage": "ClosetPop/Card/Knife",
              "m_KnifeSprite": L.sprite("item_knife"), "m_Mission": "."}
    return L.pop("ClosetPop", "closet_pop", (W, H), script, [
        L.spot("DoorsSpot", at(104, 32, 312, 570, W, H), "Pop6_Closet.Btn_OpenCloset"),
        L.layer("Open", "closet_open"),
        L.pickup("Knife", "closet_knife", 118, 226, 236, 54, call="Pop6_Closet.Btn_GetKnife", W=W, H=H),
    ])


def cupboard_pop():
    W, H = 600, 400
    script = {"type": "Pop6_CupboardLock", "m_LockTrigger": "Room/CupboardSpot", "m_CupboardOpenImage": "Room/CupboardOpen",
              "m_CircleImages": ["CupboardPop/Card/RingRed", "CupboardPop/Card/RingBlue"],
              "m_RoomDials": ["Room/CupboardRed", "Room/CupboardBlue"]}
    rings = [node(name, at(cx - 108, 206 - 108, 216, 216, W, H), [L.img(sprite, ray=True)], events=[click("Pop6_CupboardLock.Btn_CircleClick", i)])
             for i, (name, sprite, cx) in enumerate([("RingRed", "ring_red", 170), ("RingBlue", "ring_blue", 430)])]
    return L.pop("CupboardPop", "cupboard_pop", (W, H), script, rings)


def box_pop():
    W, H = 560, 420
    script = {"type": "BagPop6_Box", "m_CloseImage": "BoxPop/Card/Closed", "m_OpenImage": "BoxPop/Card/Open",
              "m_OpenSprite": L.sprite("item_box_open"), "m_Mission": "."}
    return L.pop("BoxPop", "box_pop", (W, H), script, [
        L.pickup("Closed", "box_closed", 118, 90, 324, 246, call="BagPop6_Box.Btn_OpenBox", visible=True, W=W, H=H),
        L.layer("Open", "box_open"),
    ])


def meat_pop():
    W, H = 600, 420
    script = {"type": "BagPop6_Meat", "m_MeatImage": "MeatPop/Card/Whole", "m_MeatSplitImage": "MeatPop/Card/Split",
              "m_KeyImage": "MeatPop/Card/Key", "m_keySprite": L.sprite("item_key"), "m_CutSprite": L.sprite("item_meat_cut"),
              "m_Mission": "."}
    return L.pop("MeatPop", "meat_pop", (W, H), script, [
        L.pickup("Whole", "meat_whole", 156, 130, 288, 156, call="BagPop6_Meat.Btn_CutMeat", visible=True, W=W, H=H),
        L.layer("Split", "meat_split"),
        L.pickup("Key", "meat_key", 236, 166, 130, 92, call="BagPop6_Meat.Btn_GetKey", W=W, H=H),
    ])


def door_lock():
    return L.keypad("DoorLockPop", "Pop6_DoorLock", DOOR_CODE, fields={"m_Mission": "."})


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(0, "M6_Chat0_1"), (1, "M6_Chat0_2"), (0, "M6_Chat0_3"), (1, "M6_Chat0_4"), (0, "M6_Chat0_5")])
    script = {"type": "Mission6", "m_DishImage": "Room/Dish", "m_DoorOpenImage": "Room/DoorOpen",
              "m_SinkDishImage": "Room/SinkDish", "m_OvenInsideImage": "Room/OvenInside",
              "m_OvenDoorOpenImage": "Room/OvenDoorOpen", "m_OvenMeatImage": "Room/OvenMeat",
              "m_OvenGlassImage": "Room/OvenGlass", "m_OvenMeatCookedSprite": L.sprite("room_oven_meat_cooked"),
              "m_OvenKnobs": ["Room/OvenPower", "Room/OvenTimer"],
              "m_DishSprite": L.sprite("item_dish"), "m_PopDoor": "DoorLockPop",
              "m_TipSprites": [L.sprite(f"tip_{i}") for i in range(1, 5)],
              "m_CombiInfos": [], "m_SplitInfos": [],
              "m_BagPopInfos": [{"m_ItemName": "Meat", "m_BagPop": "MeatPop"}, {"m_ItemName": "Box", "m_BagPop": "BoxPop"}],
              "m_ChatDatas": [chat]}
    return L.mission(script, [room(), sink_panel(), fridge_pop(), oven_pop(), closet_pop(), cupboard_pop(),
                              box_pop(), meat_pop(), door_lock()])


if __name__ == "__main__":
    L.write(mission())
