#!/usr/bin/env python3
"""Writes level 8's template, content/Prefabs/Missions/Mission8.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission8.md).
Run from the repository root."""
from authoring import CLEAR, HIDDEN, Level, at, click, node, reject_mark, text

L = Level(8)

CODE_INK = "#ffffff"     # typed text on the dark input bars
BLANKS_INK = "#9fc3c5"   # the placeholder blanks
BLANKS = "_ _ _ _ _ _"   # both entries take six characters


def cropped(name, overlay, x, y, w, h, call, target=None, ray=False):
    """An image cut from a full-canvas overlay, hidden until shown, that is itself a hotspot."""
    return node(name, at(x, y, w, h), [L.img(L.crop(overlay, x, y, w, h), HIDDEN, ray)], events=[click(call, target=target)])


def room():
    return L.view_node("Room", "room", [
        L.layer("SoilDug", "room_soil_dug"), L.layer("KeyTaken", "room_key_taken"),
        L.layer("ShedOpen", "room_shed_open"), L.layer("ShedScreen", "room_shed_screen"),
        L.layer("KeypadOk", "room_keypad_ok"),
        L.pickup("Shovel", "room_shovel", 336, 376, 60, 224, item=L.item("Shovel", "Normal", "item_shovel"), visible=True),
        # The bicycle's hotspot is the picture of the empty rack: it fades in over the bicycle once it is taken.
        cropped("Bicycle", "room_bike_gone", 580, 440, 290, 212, "Pop8_BicycleQRCode.Open", target="BikePop", ray=True),
        cropped("GateOpen", "room_gate_open", 872, 192, 196, 288, "Mission8.Btn_OpenDoor"),
        L.spot("SoilSpot", at(40, 606, 380, 110), "Mission8.Btn_ShovelSoil"),
        L.spot("ShedDoorSpot", at(100, 350, 132, 236), "Mission8.Btn_OpenRoom"),
        L.spot("KeypadSpot", at(776, 278, 66, 100), "Pop8_DoorLock.Open", target="DoorLockPop"),
    ])


def shed_panel():
    script = {"type": "Panel8_Room", "m_IsDrakOpenClose": [True, True], "m_PhoneImage": "ShedPanel/Phone",
              "m_PhoneSPrite": L.sprite("item_phone"), "m_Mission": ".",
              "m_DesktopImage": "ShedPanel/Desktop", "m_PhoneLockImage": "ShedPanel/PhoneLock"}
    return L.view("ShedPanel", "shed", script, [
        # The computer's screen, as its close-up changes it.
        L.layer("Desktop", "shed_desktop"), L.layer("PhoneLock", "shed_phone_lock"),
        L.spot("ComputerSpot", at(404, 200, 308, 276), "Pop8_Computer.Open", target="ComputerPop"),
        L.pickup("Phone", "shed_phone", 718, 370, 130, 76, call="Panel8_Room.Btn_GetPhone", visible=True),
    ])


def bike_pop():
    W, H = 640, 480
    script = {"type": "Pop8_BicycleQRCode", "m_QRImage": "BikePop/Card/QR", "m_BicycleSprite": L.sprite("item_bicycle"), "m_Mission": "."}
    return L.pop("BikePop", "qr_pop", (W, H), script, [
        L.pickup("QR", "qr_code", 196, 112, 200, 200, call="Pop8_BicycleQRCode.Btn_ScanQR", visible=True, W=W, H=H),
    ])


def entry(name, x, y, w, h, shown, W, H):
    """A six-character input on a bar drawn by the art: its typed text takes the taps, the blanks do not."""
    base = f"ComputerPop/Card/{name}"
    value = node("Value", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                 [text("", 34, CODE_INK if shown else CODE_INK + "00", bold=True, raycastTarget=shown)])
    blanks = node("Placeholder", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                  [text(BLANKS, 34, BLANKS_INK if shown else BLANKS_INK + "00", bold=True, raycastTarget=False)])
    field = {"type": "InputField", "textComponent": f"{base}/Value", "placeholder": f"{base}/Placeholder", "characterLimit": 6}
    return node(name, at(x, y, w, h, W, H), [field], [blanks, value, reject_mark()],
                events=[{"on": "valueChanged", "call": "Pop8_Computer.TextChange"}])


def computer_pop():
    W, H = 800, 520
    card = "ComputerPop/Card"
    script = {"type": "Pop8_Computer", "m_OpenImage": f"{card}/Desktop", "m_OkTrigger": f"{card}/LoginOk",
              "m_OkTrigger2": f"{card}/PhoneOk", "m_PhoneLockImage": f"{card}/PhoneLock",
              "m_InputField2": f"{card}/PhoneInput", "m_InputField": f"{card}/LoginInput",
              "m_ValueText": f"{card}/LoginInput/Value", "m_PlaceHolderText": f"{card}/LoginInput/Placeholder",
              "m_ValueText2": f"{card}/PhoneInput/Value", "m_PlaceHolderText2": f"{card}/PhoneInput/Placeholder",
              "m_BagPopPhone": "PhonePop", "m_PanelRoom": "ShedPanel"}
    return L.pop("ComputerPop", "computer_pop", (W, H), script, [
        # The login screen; the desktop covers it after the login.
        entry("LoginInput", 250, 248, 300, 56, True, W, H),
        L.spot("LoginOk", at(566, 248, 80, 56, W, H), "Pop8_Computer.Btn_PasswordEnter"),
        L.layer("Desktop", "computer_desktop"), L.layer("PhoneLock", "computer_phone_lock"),
        entry("PhoneInput", 314, 226, 300, 50, False, W, H),
        node("PhoneOk", at(514, 292, 100, 48, W, H), [L.img(color=CLEAR, ray=False)], events=[click("Pop8_Computer.Btn_PasswordEnter2")]),
    ])


def phone_pop():
    # The note is fully transparent until the computer unlocks the phone.
    return L.pop("PhonePop", "phone_pop", (340, 640), {"type": "BagPop8_Phone", "m_TipImage": "PhonePop/Card/Tip"},
                 [L.layer("Tip", "phone_tip")])


def door_lock():
    return L.keypad("DoorLockPop", "Pop8_DoorLock", "2604", fields={"m_Mission": "."})


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M8_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission8",
              "m_SoilTrigger": "Room/SoilSpot", "m_SoilImage": "Room/SoilDug", "m_KeyImage": "Room/KeyTaken",
              "m_RoomImage": "Room/ShedOpen", "m_BicycleImage": "Room/Bicycle", "m_DoorImage": "Room/GateOpen",
              "m_KeySprite": L.sprite("item_key"), "m_PanelRoom": "ShedPanel",
              "m_KeypadOkImage": "Room/KeypadOk", "m_ComputerScreenImage": "Room/ShedScreen",
              "m_TipSprites": [L.sprite(f"tip_{i}") for i in range(1, 5)],
              "m_CombiInfos": [], "m_SplitInfos": [],
              "m_BagPopInfos": [{"m_ItemName": "Phone", "m_BagPop": "PhonePop"}],
              "m_ChatDatas": [chat]}
    return L.mission(script, [room(), shed_panel(), bike_pop(), computer_pop(), phone_pop(), door_lock()])


if __name__ == "__main__":
    L.write(mission())
