#!/usr/bin/env python3
"""Writes level 9's template, content/Prefabs/Missions/Mission9.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission9.md).
Run from the repository root."""
from authoring import CLEAR, FULL, Level, at, node, reject_mark, text

L = Level(9)
WHITE = "#ffffff"


def code_input(name, r, changed, size, placeholder=None, limit=0, submit=None):
    """A one-line input over a dark box drawn by the art; its text catches the taps that focus it.
    Enter taps the submit button, when it has one."""
    parts = [node("Text", FULL, [text("", size, WHITE + "ff", bold=True, raycastTarget=True)]), reject_mark()]
    field = {"type": "InputField", "textComponent": f"{name}/Text", "characterLimit": limit}
    if submit:
        field["submit"] = submit
    if placeholder is not None:
        parts.append(node("Placeholder", FULL, [text(placeholder, size, "#dfe8ffcc", bold=True)]))
        field["placeholder"] = f"{name}/Placeholder"
    return node(name.rsplit("/", 1)[-1], r, [field], parts, events=[{"on": "valueChanged", "call": changed}])


def room():
    return L.view_node("Room", "room", [
        L.layer("TableCake", "room_table_cake"), L.layer("TableCream", "room_table_cream"),
        L.layer("TableCandle", "room_table_candle"), L.layer("CakeReady", "room_cake_ready"),
        # What the views changed, as the room draws it.
        L.layer("FridgeOpen", "room_fridge_open"), L.layer("CreamGone", "room_cream_gone"),
        L.layer("ReaderOk", "room_reader_ok"), L.layer("ScreenPay", "room_screen_pay"),
        L.layer("ScreenPaid", "room_screen_paid"), L.layer("DrawerOpen", "room_drawer_open"),
        L.layer("CardGone", "room_card_gone"), L.layer("ReceiptOut", "room_receipt"),
        L.spot("ReaderSpot", at(260, 284, 62, 100), "Pop9_DoorLock.Open", target="DoorLockPop"),
        L.spot("FridgeSpot", at(330, 150, 172, 414), "Panel9_Refrigerator.Open", target="FridgePanel"),
        L.spot("DeskSpot", at(790, 240, 340, 330), "Panel9_ComputerTable.Open", target="DeskPanel"),
        L.spot("TableSpot", at(506, 300, 268, 190), "Mission9.Btn_SetCake"),
        # The shelf paints the cake and the candles; their overlays paint them out once taken.
        L.pickup("Cake", "room_cake_gone", 520, 150, 150, 104, call="Mission9.Btn_GetCake", ray=True),
        L.pickup("Candle", "room_candle_gone", 678, 150, 70, 104, call="Mission9.Btn_GetCandle", ray=True),
        L.pickup("DoorOpen", "room_door_open", 18, 134, 242, 440, call="Mission9.Btn_DoorClick", ray=False),
    ])


def fridge_panel():
    script = {"type": "Panel9_Refrigerator", "m_IsDrakOpenClose": [True, True],
              "m_RefrigeratorOpenImage": "FridgePanel/Open", "m_CreamImage": "FridgePanel/Cream",
              "m_LockTrigger": "FridgePanel/LockSpot", "m_CreamSprite": L.sprite("item_cream"), "m_Mission": "."}
    return L.view("FridgePanel", "fridge", script, [
        L.layer("Open", "fridge_open"),
        L.spot("LockSpot", at(730, 286, 130, 176), "Pop9_RefrigeratorLock.Open", target="FridgeLockPop"),
        L.pickup("Cream", "fridge_cream_gone", 586, 332, 72, 130, call="Panel9_Refrigerator.Btn_GetCream", ray=False),
    ])


def desk_panel():
    script = {"type": "Panel9_ComputerTable", "m_IsDrakOpenClose": [True, True],
              "m_PaperImage": "DeskPanel/Paper", "m_EraserImage": "DeskPanel/Eraser", "m_ReceiptImage": "DeskPanel/Receipt",
              "m_EnterTrigger": "DeskPanel/EnterSpot", "m_TableOpenImage": "DeskPanel/DrawerOpen",
              "m_TableCardImage": "DeskPanel/Card", "m_PaySuccessImage": "DeskPanel/PayDone",
              "m_CardSprite": L.sprite("item_card"), "m_PaperSprite": L.sprite("item_paper"),
              "m_PaperSpriteBig": L.sprite("big_paper"), "m_EraserSprite": L.sprite("item_eraser"),
              "m_ReceiptSprite": L.sprite("item_receipt"), "m_ReceiptSpriteBig": L.sprite("big_receipt"),
              "m_InputField": "DeskPanel/Input", "m_ComputerText": "DeskPanel/Prompt", "m_ValueText": "DeskPanel/Input/Text",
              "m_Mission": ".", "m_PasswordOk": False}
    return L.view("DeskPanel", "desk", script, [
        node("Prompt", at(380, 204, 360, 48), [text("Login", 34, "#ffffffff", bold=True)]),
        code_input("DeskPanel/Input", at(424, 268, 212, 54), "Panel9_ComputerTable.Password", 34, limit=10, submit="DeskPanel/EnterSpot"),
        L.spot("EnterSpot", at(648, 262, 80, 66), "Panel9_ComputerTable.Btn_Enter"),
        L.layer("PayDone", "desk_pay_done"),
        L.layer("DrawerOpen", "desk_drawer_open"),
        L.pickup("Paper", "desk_paper", 412, 426, 118, 90, call="Panel9_ComputerTable.Btn_GetPaper", visible=True),
        L.pickup("Eraser", "desk_eraser", 580, 446, 86, 54, call="Panel9_ComputerTable.Btn_GetEraser", visible=True),
        L.pickup("Receipt", "desk_receipt", 934, 146, 92, 180, call="Panel9_ComputerTable.Btn_GetReceipt"),
        L.pickup("Card", "desk_card", 576, 570, 128, 84, call="Panel9_ComputerTable.Btn_GetCard"),
    ])


def fridge_lock():
    return L.keypad("FridgeLockPop", "Pop9_RefrigeratorLock", "5183", fields={"m_PanelRefrigerator": "FridgePanel"})


def door_lock():
    W, H = 520, 480
    script = {"type": "Pop9_DoorLock", "m_Trigger": "DoorLockPop/Card/Reader", "m_Mission": ".",
              "m_OkImage": "DoorLockPop/Card/ReaderOk"}
    return L.pop("DoorLockPop", "reader_pop", (W, H), script, [
        L.layer("ReaderOk", "reader_ok"),
        L.spot("Reader", at(170, 60, 180, 360, W, H), "Pop9_DoorLock.Btn_FlashCard"),
    ])


def phone_pop():
    W, H = 420, 680
    screen = at(44, 70, 332, 540, W, H)
    script = {"type": "BagPop9_Phone", "m_PasswordBg": "PhonePop/Card/Prompt", "m_WifiImage": "PhonePop/Card/Wifi",
              "m_EnterTrigger": "PhonePop/Card/Ok", "m_InputField": "PhonePop/Card/Input",
              "m_ValueText": "PhonePop/Card/Input/Text", "m_PlaceHolderText": "PhonePop/Card/Input/Placeholder", "m_Mission": "."}
    return L.pop("PhonePop", "phone_pop", (W, H), script, [
        node("Prompt", screen, [L.img("phone_wifi_prompt")]),
        node("Wifi", screen, [L.img("phone_wifi_on", "#ffffff00")]),
        code_input("PhonePop/Card/Input", at(96, 326, 228, 58, W, H), "BagPop9_Phone.Password", 44, placeholder="----", limit=4),
        L.spot("Ok", at(140, 430, 140, 64, W, H), "BagPop9_Phone.Btn_PasswordOk"),
    ])


def hint_strip():
    """The free hint: the whole path in numbered steps."""
    tiles = [("tip_1", 0, 0, 0.5), ("tip_2", 400, 0, 0.5), ("tip_3", 0, 225, 0.5), ("tip_4", 400, 225, 0.5)]
    return L.compose("hint_strip", tiles, HINT_STEPS)


# Badges of the strip's steps, in strip pixels, one per panel, reading left to right: Wi-Fi (1-3),
# refrigerator, cream, cake and candle (4-6), the table, the login and the receipt (7-9), the two
# combinations and the way out (10-12).
HINT_STEPS = [(1, 17, 27), (2, 152, 27), (3, 262, 27), (4, 417, 27), (5, 517, 27), (6, 652, 27),
              (7, 17, 252), (8, 162, 252), (9, 267, 252), (10, 417, 252), (11, 557, 252), (12, 677, 252)]


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(i % 2, f"M9_Chat0_{i + 1}") for i in range(5)])
    script = {"type": "Mission9", "m_CakeImage": "Room/Cake", "m_CandleImage": "Room/Candle",
              "m_TableTrigger": "Room/TableSpot", "m_TableCakeImage": "Room/TableCake",
              "m_TableCreamImage": "Room/TableCream", "m_TableCandleImage": "Room/TableCandle",
              "m_DoorOpenImage": "Room/DoorOpen", "m_PhoneSprite": L.sprite("item_phone"),
              "m_CakeSprite": L.sprite("item_cake"), "m_CandleSprite": L.sprite("item_candle"),
              "m_FullCakeSprite": L.sprite("item_cake_full"), "m_GetCake": False, "PanelComputerTable": "DeskPanel",
              "m_FridgeOpenImage": "Room/FridgeOpen", "m_CreamGoneImage": "Room/CreamGone",
              "m_ReaderOkImage": "Room/ReaderOk", "m_ScreenPayImage": "Room/ScreenPay",
              "m_ScreenPaidImage": "Room/ScreenPaid", "m_DrawerOpenImage": "Room/DrawerOpen",
              "m_CardGoneImage": "Room/CardGone", "m_ReceiptOutImage": "Room/ReceiptOut",
              "m_CakeReadyImage": "Room/CakeReady",
              "m_TipSprites": [hint_strip()] + [L.sprite(f"tip_{i}") for i in (1, 2, 3, 4)],
              "m_CombiInfos": [L.recipe("Paper", "Eraser", "CleanPaper", "Tip", "item_paper_clean", "big_paper_clean"),
                               L.recipe("Receipt", "Phone", "PayPhone", "Tip", "item_phone_pay", "big_phone_pay")],
              "m_SplitInfos": [],
              "m_BagPopInfos": [{"m_ItemName": "Phone", "m_BagPop": "PhonePop"}],
              "m_ChatDatas": [chat]}
    return L.mission(script, [room(), fridge_panel(), desk_panel(), fridge_lock(), door_lock(), phone_pop()])


if __name__ == "__main__":
    L.write(mission())
