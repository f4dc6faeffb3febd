#!/usr/bin/env python3
"""Writes level 4's template, content/Prefabs/Missions/Mission4.json, from the
hotspot rectangles measured on the art (tools/content/layouts/mission4.md).
Run from the repository root."""
from authoring import CLEAR, HIDDEN, Level, at, click, node, reject_mark, text

L = Level(4)

PASSWORD_HINT = "_ _ _ _ _"  # five letters; the drawing under the pillow spells them
DOOR_CODE = "4726"           # the rows of the four notes in the music picture, left to right

# The computer screen inside the bezel, where the music picture is drawn.
SCREEN = (274, 84, 582, 326)
MUSIC_POP = (917, 557)       # the close-up frame; the picture sits 22 px in, at 1.5 times its size


def room():
    return L.view_node("Room", "room", [
        L.layer("ComputerOn", "room_computer_on"), L.layer("ComputerMusic", "room_computer_music"),
        L.layer("BedPicture", "room_bed_picture"),
        L.layer("DoorOpen", "room_door_open"),
        L.spot("ComputerSpot", at(52, 244, 424, 396), "Panel4_Computer.Open", target="ComputerPanel"),
        L.spot("BedSpot", at(472, 284, 428, 318), "Mission4.Btn_BedClick"),
        L.spot("DoorSpot", at(886, 136, 244, 418), "Mission4.Btn_OpenDoor"),
    ])


def login_input():
    # The one-line password input: only its text takes taps, and only once the computer is on.
    box = at(420, 266, 280, 54)
    inner = {"pos": [0, 0], "size": [280, 54]}
    field = {"type": "InputField", "textComponent": "ComputerPanel/LoginInput/Text",
             "placeholder": "ComputerPanel/LoginInput/Placeholder", "characterLimit": 12,
             "submit": "ComputerPanel/LoginSpot"}  # Enter taps the login button
    return node("LoginInput", box, [field], [
        node("Placeholder", inner, [text(PASSWORD_HINT, 30, "#e8ecff00", bold=True, raycastTarget=False)]),
        node("Text", inner, [text("", 32, "#ffffff", bold=True, raycastTarget=False)]),
        # A refused password is crossed as well as red, inside the field's right end.
        reject_mark(size=40, offset=(-26, -27)),
    ], events=[{"on": "valueChanged", "call": "Panel4_Computer.Btn_ValueChanged", "target": "ComputerPanel"}])


def computer_panel():
    x, y, w, h = SCREEN
    script = {"type": "Panel4_Computer", "m_IsDrakOpenClose": [True, True],
              "m_LightImage": "ComputerPanel/Light", "m_OpenTrigger": "ComputerPanel/PowerSpot",
              "m_LoginTrigger": "ComputerPanel/LoginSpot", "m_LoginImage": "ComputerPanel/Login",
              "m_MusicImage": "ComputerPanel/Music", "m_LoginInput": "ComputerPanel/LoginInput",
              "m_LoginText": "ComputerPanel/LoginInput/Text", "m_PlaceHolderText": "ComputerPanel/LoginInput/Placeholder",
              "m_Mission": "."}
    return L.view("ComputerPanel", "computer", script, [
        L.layer("Light", "computer_light"),
        L.layer("Login", "computer_login"),
        node("Music", at(x, y, w, h), [L.img("computer_music", HIDDEN)], events=[click("PopBase.Open", target="MusicPop")]),
        login_input(),
        L.spot("PowerSpot", at(965, 212, 100, 100), "Panel4_Computer.Btn_OpenComputer"),
        node("LoginSpot", at(708, 259, 68, 68), [L.img(color=CLEAR, ray=False)], events=[click("Panel4_Computer.Btn_Login")]),
    ])


def music_pop():
    W, H = MUSIC_POP
    return L.pop("MusicPop", "music_pop", MUSIC_POP, {"type": "PopBase"}, [
        node("Picture", at(22, 22, 873, 489, W, H), [L.img("computer_music")]),
    ])


def door_lock():
    return L.keypad("DoorLockPop", "Pop4_DoorLock", DOOR_CODE, fields={"m_Mission": "."})


def mission():
    chat = L.chat([("Name_Nora", "Sprites/Common/portrait_nora"), ("Name_Kai", "Sprites/Common/portrait_kai")],
                  [(0, "M4_Chat0_1"), (1, "M4_Chat0_2"), (0, "M4_Chat0_3"), (1, "M4_Chat0_4"), (0, "M4_Chat0_5")])
    script = {"type": "Mission4", "m_BedImage": "Room/BedPicture", "m_DoorImage": "Room/DoorOpen",
              "m_ComputerOnImage": "Room/ComputerOn", "m_ComputerMusicImage": "Room/ComputerMusic",
              "m_PopDoorLock": "DoorLockPop",
              "m_TipSprites": [L.sprite("tip_1"), L.sprite("tip_2"), L.sprite("tip_3")],
              "m_CombiInfos": [], "m_SplitInfos": [], "m_BagPopInfos": [], "m_ChatDatas": [chat]}
    return L.mission(script, [room(), computer_panel(), music_pop(), door_lock()])


if __name__ == "__main__":
    L.write(mission())
