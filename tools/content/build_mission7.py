#!/usr/bin/env python3
"""Writes level 7's template, content/Prefabs/Missions/Mission7.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission7.md).
Run from the repository root."""
from authoring import CLEAR, FULL, HIDDEN, Level, at, click, node, reject_mark, text

L = Level(7)
WHITE = "#ffffff"
LCD = "#8ff07a"
# The electric box's three small dials: their centres and radius in the box close-up's card and in the television view.
EBOX_DIALS = ([228, 298, 368], 378, 24)
TV_DIALS = ([950, 994, 1038], 276, 15)


def off_spot(name, r, call, arg=None):
    """A hotspot that takes no taps until a handler turns it on."""
    return node(name, r, [L.img(color=CLEAR, ray=False)], events=[click(call, arg)])


def code_input(name, r, changed, color, size, placeholder=None, limit=0, shown=False, mark=(0, 0)):
    """A one-line input over a box drawn by the art. Its text catches the taps that focus it;
    hidden inputs (alpha 0, no taps) wait for a handler to show them. mark: where its cross sits,
    from the box's top-right corner."""
    alpha = "ff" if shown else "00"
    parts = [node("Text", FULL, [text("", size, color + alpha, bold=True, raycastTarget=shown)]), reject_mark(offset=mark)]
    field = {"type": "InputField", "textComponent": f"{name}/Text", "characterLimit": limit}
    if placeholder is not None:
        parts.append(node("Placeholder", FULL, [text(placeholder, size, "#dfe8ff00", bold=True)]))
        field["placeholder"] = f"{name}/Placeholder"
    return node(name.rsplit("/", 1)[-1], r, [field], parts, events=[{"on": "valueChanged", "call": changed}])


def room():
    door = node("DoorSpot", at(44, 146, 218, 402), [L.img(color=CLEAR, ray=False)], events=[click("Mission7.Btn_DoorClick")])
    return L.view_node("Room", "room", [
        L.layer("Light", "room_light", visible=True),
        L.layer("AdClose", "room_ad_close"),
        L.layer("DoorOpen", "room_door_open"),
        L.layer("AdOpen", "room_ad_open"),
        node("AdSlide", at(372, 196, 96, 86), [L.img("slide_1", HIDDEN, False)]),
        L.layer("TVOn", "room_tv_on"), L.layer("TVBroken", "room_tv_broken"),
        L.spot("LockSpot", at(264, 284, 76, 144), "Pop7_DoorLock.Open", target="DoorLockPop"),
        L.spot("MachineSpot", at(352, 158, 140, 394), "Pop7_AdMachine.Open", target="MachinePop"),
        L.spot("TVSpot", at(560, 282, 240, 336), "Panel7_Main2.Open", target="TVPanel"),
        L.spot("WindowSpot", at(852, 96, 288, 300), "Mission7.Btn_OpenOut"),
        L.pickup("Telescope", "room_telescope", 918, 394, 176, 62, visible=True,
                 item=L.item("Telescope", "Normal", "item_telescope")),
        door,
    ])


def dial_pointers(prefix, dials, W=1280, H=720):
    """The pointers of the electric box's small dials (hidden until the box opens), turned by the adjuster."""
    xs, y, r = dials
    return [node(f"{prefix}{i}", at(x - r, y - r, 2 * r, 2 * r, W, H), [L.img("dial_needle", HIDDEN, False)])
            for i, x in enumerate(xs)]


def lcd(name, r, size):
    """A small display of the electric box: empty until the adjuster shows the television's code on it."""
    return node(name, r, [text("", size, LCD, bold=True, raycastTarget=False)])


def tv_panel():
    script = {"type": "Panel7_Main2", "m_IsDrakOpenClose": [True, True],
              "m_EBoxOpenImage": "TVPanel/EBoxOpen", "m_TVRopeImage": "TVPanel/Rope", "m_BroomImage": "TVPanel/Broom",
              "m_TVImage": "TVPanel/TVOn", "m_TVManImage": "TVPanel/Man", "m_TVBrokenImage": "TVPanel/Broken",
              "m_TVOkTrigger": "TVPanel/TVOk", "m_BroomSprite": L.sprite("item_broom"),
              "m_InputField": "TVPanel/TVInput", "m_InputText": "TVPanel/TVInput/Text",
              "m_PlaceHoderText": "TVPanel/TVInput/Placeholder", "m_Mission": ".", "m_SetRope": False, "m_AdjustE": False}
    return L.view("TVPanel", "tv_wall", script, [
        L.layer("EBoxOpen", "tv_ebox_open"), *dial_pointers("EBoxDial", TV_DIALS),
        lcd("EBoxDisplay", at(942, 212, 104, 26), 19), L.layer("Rope", "tv_rope"),
        L.spot("EBoxSpot", at(862, 92, 230, 256), "Pop7_Ebox.Open", target="EBoxPop"),
        L.spot("SocketSpot", at(896, 444, 180, 220), "Panel7_Socket.Open", target="SocketPanel"),
        L.layer("TVOn", "tv_on"),
        code_input("TVPanel/TVInput", at(402, 266, 228, 62), "Panel7_Main2.InputFieldValueChanged", WHITE, 46,
                   placeholder="------", limit=6, mark=(-14, 2)),
        off_spot("TVOk", at(644, 262, 64, 70), "Panel7_Main2.Btn_PasswordOk"),
        L.pickup("Man", "tv_man", 364, 162, 350, 274, call="Panel7_Main2.Btn_BrokenTV", ray=False),
        L.layer("Broken", "tv_broken"),
        L.pickup("Broom", "tv_broom", 138, 112, 132, 560, call="Panel7_Main2.Btn_GetBroom", visible=True),
    ])


def socket_panel():
    script = {"type": "Panel7_Socket", "m_IsDrakOpenClose": [True, True], "m_SocketOnImage": "SocketPanel/PlugIn",
              "m_Trigger": "SocketPanel/SocketSpot", "m_PanelMain2": "TVPanel"}
    return L.view("SocketPanel", "socket_wall", script, [
        L.layer("PlugIn", "socket_on"),
        L.spot("SocketSpot", at(380, 148, 250, 484), "Panel7_Socket.Btn_Set"),
        L.pickup("UDisk", "socket_udisk", 766, 198, 112, 60, visible=True, item=L.item("UDisk", "Normal", "item_udisk")),
    ])


def out_panel():
    return L.view("OutPanel", "outside", {"type": "PanelBase", "m_IsDrakOpenClose": [True, True]})


# The small dials' pointers of the box close-up, then of the television view: pointer k turns with dial k % 3.
DIAL_POINTERS = [f"EBoxPop/Card/Dial{i}" for i in range(3)] + [f"TVPanel/EBoxDial{i}" for i in range(3)]


def ebox_pop():
    W, H = 600, 560
    script = {"type": "Pop7_Ebox", "m_EBoxCloseImage": "EBoxPop/Card/Closed", "m_EBoxOpenImage": "EBoxPop/Card/Open",
              "m_PanelMain2": "TVPanel", "m_DialImages": DIAL_POINTERS}
    return L.pop("EBoxPop", "ebox_pop", (W, H), script, [
        L.pickup("Closed", "ebox_closed", 158, 54, 284, 432, call="Pop7_Ebox.Btn_OpenEBox", visible=True, W=W, H=H),
        node("Open", at(92, 36, 350, 470, W, H), [L.img(L.crop("ebox_open", 92, 36, 350, 470), HIDDEN, False)],
             events=[click("Pop7_EAdjust.Open", target="AdjustPop")]),
        *dial_pointers("Dial", EBOX_DIALS, W, H), lcd("Display", at(216, 214, 166, 44, W, H), 30),
    ])


def adjust_pop():
    W, H = 880, 480
    xs = [160, 440, 720]
    script = {"type": "Pop7_EAdjust", "m_ItemTriggers": [f"AdjustPop/Card/Dial{i}" for i in range(3)],
              "m_ItemTexts": [f"AdjustPop/Card/Value{i}" for i in range(3)], "m_ValueText": "AdjustPop/Card/Display",
              "m_PanelMain2": "TVPanel", "m_MirrorDials": DIAL_POINTERS,
              "m_MirrorDisplays": ["EBoxPop/Card/Display", "TVPanel/EBoxDisplay"]}
    parts = [node("Display", at(318, 60, 304, 64, W, H), [text("", 50, LCD, bold=True)])]
    for i, cx in enumerate(xs):
        parts.append(node(f"Value{i}", at(cx - 55, 160, 110, 60, W, H), [text("30", 38, "#8ff07a", bold=True)]))
        parts.append(node(f"Dial{i}", at(cx - 60, 280, 120, 120, W, H), [L.img("adjust_dial", ray=True)],
                          events=[click("Pop7_EAdjust.Btn_ItemClick", i)]))
    return L.pop("AdjustPop", "adjust_pop", (W, H), script, parts)


def machine_pop():
    W, H = 500, 660
    script = {"type": "Pop7_AdMachine", "m_UDiskImage": "MachinePop/Card/Disk", "m_CloseImage": "MachinePop/Card/Locked",
              "m_OpenImage": "MachinePop/Card/Slide", "m_PreTrigger": "MachinePop/Card/Pre",
              "m_NextTrigger": "MachinePop/Card/Next", "m_OkTrigger": "MachinePop/Card/Ok",
              "m_AdSprites": [L.sprite(f"slide_{i}") for i in (1, 2, 3)],
              "m_InputField": "MachinePop/Card/Input", "m_PlaceHoderText": "MachinePop/Card/Input/Placeholder",
              "m_InputText": "MachinePop/Card/Input/Text", "m_Mission": "."}
    screen = at(70, 60, 360, 320, W, H)
    return L.pop("MachinePop", "machine_pop", (W, H), script, [
        node("Locked", screen, [L.img("machine_locked", HIDDEN, False)]),
        node("Slide", screen, [L.img("slide_1", HIDDEN, False)]),
        code_input("MachinePop/Card/Input", at(146, 196, 208, 68, W, H), "Pop7_AdMachine.InputFieldValueChanged", WHITE, 46,
                   placeholder="----", limit=4),
        L.layer("Disk", "machine_disk"),
        L.spot("Slot", at(180, 396, 220, 64, W, H), "Pop7_AdMachine.Btn_SetDisk"),
        off_spot("Pre", at(80, 472, 102, 80, W, H), "Pop7_AdMachine.Btn_NextOrPre", -1),
        off_spot("Ok", at(199, 472, 102, 80, W, H), "Pop7_AdMachine.Btn_PasswordOk"),
        off_spot("Next", at(318, 472, 102, 80, W, H), "Pop7_AdMachine.Btn_NextOrPre", 1),
    ])


def door_lock():
    W, H = 440, 300
    fields = {"m_OkImage": "DoorLockPop/NameCard/NameOk", "m_InputField": "DoorLockPop/NameCard/NameInput",
              "m_NameText": "DoorLockPop/NameCard/NameInput/Text", "m_Mission": ".",
              "m_NameDoneImage": "DoorLockPop/NameCard/NameDone"}
    pop = L.keypad("DoorLockPop", "Pop7_DoorLock", "4862", fields=fields, offset=(170, 0))
    name = node("NameCard", {"pos": [-330, 0], "size": [W, H]}, [L.img("name_card", ray=True)], [
        code_input("DoorLockPop/NameCard/NameInput", at(48, 174, 248, 72, W, H), "Pop7_DoorLock.ValueChange", "#000000", 44,
                   limit=8, shown=True),
        node("NameOk", at(318, 170, 100, 80, W, H), [L.img("name_ok", ray=True)], events=[click("Pop7_DoorLock.Btn_OkClick")]),
        node("NameDone", FULL, [L.img("name_done", HIDDEN, False)]),
    ])
    pop["children"].append(name)
    return pop


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M7_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission7", "m_LightImage": "Room/Light", "m_AdCloseImage": "Room/AdClose",
              "m_DoorOpenImage": "Room/DoorOpen", "m_DoorTrigger": "Room/DoorSpot", "m_PanelOut": "OutPanel",
              "m_TVOnImage": "Room/TVOn", "m_TVBrokenImage": "Room/TVBroken",
              "m_AdOpenImage": "Room/AdOpen", "m_AdSlideImage": "Room/AdSlide",
              "m_TipSprites": [L.sprite(f"tip_{i}") for i in (1, 2, 3, 4)],
              "m_CombiInfos": [], "m_SplitInfos": [], "m_BagPopInfos": [], "m_ChatDatas": [chat]}
    return L.mission(script, [room(), tv_panel(), socket_panel(), out_panel(), ebox_pop(), adjust_pop(), machine_pop(),
                              door_lock()])


if __name__ == "__main__":
    L.write(mission())
