#!/usr/bin/env python3
"""Writes level 10's template, content/Prefabs/Missions/Mission10.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission10.md).
Run from the repository root."""
from authoring import CLEAR, FULL, HIDDEN, Level, at, click, node, text

L = Level(10)
KNOB_X = [300, 520, 740, 960]
KNOB_Y = 430
LCD = "#8ff07a"
# The board as the room draws it: its switches' centres and size, and its display.
ROOM_KNOB_X = [87.5, 151.15, 214.8, 278.45]
ROOM_KNOB_Y, ROOM_KNOB = 313.4, 50
ROOM_DISPLAY = at(125.5, 233.6, 114, 34.2)


def room():
    door = node("DoorSpot", at(950, 170, 180, 369), [L.img(color=CLEAR, ray=False)], events=[click("Mission10.Btn_DoorClick")])
    return L.view_node("Room", "room", [
        L.layer("HydrantOpen", "room_hydrant_open"),
        L.layer("ShelfEmpty", "room_shelf_empty"),
        L.layer("MachineOpen", "room_machine_open"),
        L.layer("DoorOpen", "room_door_open"),
        L.layer("DoorLockOk", "room_door_keypad_ok"),
        # The board's switches and display, turned and lit from its close-up.
        *[node(f"BoardKnob{i}", at(x - ROOM_KNOB / 2, ROOM_KNOB_Y - ROOM_KNOB / 2, ROOM_KNOB, ROOM_KNOB), [L.img("knob")])
          for i, x in enumerate(ROOM_KNOB_X)],
        node("BoardDisplay", ROOM_DISPLAY, [text("", 28, LCD, bold=True, raycastTarget=False)]),
        L.spot("BoardSpot", at(40, 150, 285, 218), "Panel10_WaterPressure.Open", target="BoardPanel"),
        L.spot("HydrantSpot", at(336, 196, 234, 296), "Pop10_FireHydrantLock.Open", target="HydrantPop"),
        L.spot("MachineSpot", at(610, 118, 250, 420), "Pop10_VendingMachine.Open", target="MachinePop"),
        L.spot("DoorLockSpot", at(874, 294, 62, 68), "Pop10_DoorLock.Open", target="DoorLockPop"),
        # The tray's hotspot: once tapped it shows the empty tray over the cola.
        L.pickup("Cola", "room_cola_taken", 630, 450, 150, 52, call="Mission10.Btn_GetCola", ray=False),
        door,
    ])


def board_panel():
    script = {"type": "Panel10_WaterPressure", "m_IsDrakOpenClose": [True, True],
              "m_SwitchTrans": [f"BoardPanel/Knob{i}" for i in range(4)], "m_SwitchText": "BoardPanel/Display",
              "m_MirrorSwitchTrans": [f"Room/BoardKnob{i}" for i in range(4)], "m_MirrorText": "Room/BoardDisplay"}
    parts = [node("Display", at(516, 126, 248, 88), [text("", 64, LCD, bold=True)])]
    for i, kx in enumerate(KNOB_X):
        parts.append(node(f"Knob{i}", at(kx - 80, KNOB_Y - 80, 160, 160), [L.img("knob", ray=True)],
                          events=[click("Panel10_WaterPressure.Btn_SwitchClick", i)]))
    return L.view("BoardPanel", "board", script, parts)


def hydrant_lock():
    """The cabinet's keypad beside the cabinet itself: its door (with the inspection card) hides the
    inside until the code is right; opened again, the close-up shows the coin on the shelf."""
    W, H = 440, 560
    pop = L.keypad("HydrantPop", "Pop10_FireHydrantLock", "7456", offset=(170, 0),
                   fields={"m_FireHydrantCloseImage": "HydrantPop/Cabinet/Door", "m_Mission": "."})
    coin = L.pickup("Coin", "hydrant_inside_coin", 182, 414, 76, 76, visible=True, W=W, H=H,
                    item=L.item("Coin", "Normal", "item_coin"), show=["Room/ShelfEmpty"])
    cabinet = node("Cabinet", {"pos": [-330, -40], "size": [W, H]}, [L.img("hydrant_inside", ray=True)], [
        coin, node("Door", FULL, [L.img("hydrant_door", ray=True)]),
    ])
    pop["children"].append(cabinet)
    return pop


def machine_pop():
    W, H = 520, 660
    dirs = {"U": (423, 324), "D": (423, 436), "L": (367, 380), "R": (479, 380)}
    script = {"type": "Pop10_VendingMachine", "m_CoinTrigger": "MachinePop/Card/CoinSlot",
              "m_DirectionTriggers": [f"MachinePop/Card/Dir{d}" for d in "UDLR"], "m_Mission": ".",
              "m_CoinPromptImage": "MachinePop/Card/CoinPrompt", "m_PressText": "MachinePop/Card/Presses",
              "m_ResultText": "MachinePop/Card/Result", "m_TrayOpenImage": "MachinePop/Card/TrayOpen"}
    screen = at(360, 50, 126, 64, W, H)
    ink = "#173a1f"
    parts = [L.layer("CoinPrompt", "vend_coin_prompt", visible=True),
             # The presses so far on the screen; the cross or the tick over them.
             node("Presses", screen, [text("", 22, ink, bold=True, raycastTarget=False)]),
             node("Result", screen, [text("", 48, ink + "00", bold=True, raycastTarget=False)]),
             L.spot("CoinSlot", at(382, 150, 82, 110, W, H), "Pop10_VendingMachine.Btn_SetCoin"),
             # The tray opens with the room's; the cola in it is taken as in the room.
             L.layer("TrayOpen", "vend_tray_open"),
             L.pickup("Cola", "vend_tray_cola", 66, 570, 172, 56, call="Mission10.Btn_GetCola", target=".", W=W, H=H, ray=False)]
    for d, (cx, cy) in dirs.items():
        parts.append(node(f"Dir{d}", at(cx - 36, cy - 36, 72, 72, W, H), [L.img(f"dir_{d}", ray=False)],
                          events=[click("Pop10_VendingMachine.Btn_DirectionClick", d)]))
    return L.pop("MachinePop", "vend_pop", (W, H), script, parts)


def door_lock():
    return L.keypad("DoorLockPop", "Pop10_DoorLock", "2938", fields={"m_Mission": "."})


def cola_pop():
    W, H = 480, 520
    script = {"type": "BagPop10_Cola", "m_CapImage": "ColaPop/Card/Cap", "m_CapInsideImage": "ColaPop/Card/CapInside",
              "m_OpenSprite": L.sprite("item_cola_open")}
    return L.pop("ColaPop", "cola_pop", (W, H), script, [
        L.layer("CapInside", "cola_cap_inside"),
        L.pickup("Cap", "cola_cap", 112, 24, 96, 72, call="BagPop10_Cola.Btn_OpenCap", visible=True, W=W, H=H),
    ])


def end_panel():
    script = {"type": "Panel10_End", "m_IsDrakOpenClose": [True, True], "m_Mission": ".", "m_GoImage": "EndPanel/Go"}
    # The button waits, hidden, for the closing dialogue to end; then it sits on the road, clear of the sun,
    # the door and the dialogue's place.
    return L.view("EndPanel", "end", script, [
        node("Go", at(520, 612, 240, 100), [L.img("end_go", HIDDEN, ray=False)], events=[click("Panel10_End.Btn_GoNext")]),
    ])


def hint_strip():
    """The free hint: the whole path in numbered steps over the four hint pictures."""
    tiles = [("tip_1", 0, 0, 0.5), ("tip_2", 400, 0, 0.5), ("tip_3", 0, 225, 0.5), ("tip_4", 400, 225, 0.5)]
    steps = [(1, 17, 32), (2, 148, 32), (3, 280, 32), (4, 417, 32), (5, 614, 32),
             (6, 17, 257), (7, 148, 257), (8, 280, 257), (9, 417, 257), (10, 614, 257)]
    return L.compose("hint_strip", tiles, steps)


def mission():
    speakers = [("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")]
    opening = L.chat(speakers, [(i % 2, f"M10_Chat0_{i + 1}") for i in range(5)])
    closing = L.chat(speakers, [(i % 2, f"M10_Chat1_{i + 1}") for i in range(5)])
    script = {"type": "Mission10", "m_FireHydrantCloseImage": "Room/HydrantOpen", "m_MachineOpenImage": "Room/MachineOpen",
              "m_DoorLockOkImage": "Room/DoorLockOk", "m_MachineColaImage": "MachinePop/Card/Cola",
              "m_ColaImage": "Room/Cola", "m_DoorOpenTrigger": "Room/DoorSpot", "m_DoorOpenImage": "Room/DoorOpen",
              "m_ColaSprite": L.sprite("item_cola"), "m_PanelEnd": "EndPanel",
              "m_TipSprites": [hint_strip()] + [L.sprite(f"tip_{i}") for i in (1, 2, 3, 4)],
              "m_CombiInfos": [], "m_SplitInfos": [],
              "m_BagPopInfos": [{"m_ItemName": "Cola", "m_BagPop": "ColaPop"}],
              "m_ChatDatas": [opening, closing]}
    return L.mission(script, [room(), board_panel(), hydrant_lock(), machine_pop(), door_lock(), cola_pop(), end_panel()])


if __name__ == "__main__":
    L.write(mission())
