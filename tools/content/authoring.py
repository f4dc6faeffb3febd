"""Template authoring for levels: the one module every level generator (and the
fixture levels of the tests) builds its template with, so that a generator holds
only its level's layout.

    from authoring import Level, at, node, FULL

    L = Level(3)                                   # art in content/Sprites/Mission3/
    room = L.view_node("Room", "room", children=[
        L.layer("TVOn", "room_tv_on"),             # a full-canvas overlay, hidden
        L.spot("TVSpot", at(500, 200, 240, 180), "Pop3_TV.Open", target="TVPop"),
        L.pickup("Tea", "room_tea", 700, 420, 80, 70, call="Mission3.Btn_GetTea", visible=True),
        L.pickup("Coin", "room_coin", 90, 600, 60, 40, item=L.item("Coin", "Normal", "item_coin")),
    ])
    L.write(L.mission({"type": "Mission3", ...}, [room, ...]))

Rules the module keeps for you:
- Rectangles are measured on the art: `at(x, y, w, h, W, H)` takes the top-left
  origin of a W x H canvas (1280 x 720 for views) and gives a centre-anchored rect.
- Paths in component fields and event targets are relative to the template's
  root object (the level): "TablePanel/Hammer", not "Mission1/TablePanel/Hammer".
  `SELF` in a field stands for the path of the object that holds the component.
- A pick-up is tappable only where it is drawn: its picture is the overlay
  cropped to its rectangle, written to <art>/generated/ (never edit those).
- Sprite names without a folder are the level's own (Sprites/MissionN/<name>);
  names starting with "Sprites/" are taken as they are (shared art in Sprites/Common).
"""
import copy
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

from ui_json import FULL, INK, at, node, rect, text  # noqa: F401  (re-exported for generators)

CLEAR = "#00000000"   # a hotspot: drawn by the view under it, takes taps
HIDDEN = "#ffffff00"  # a layer or pick-up waiting to be shown
DIM = "#1d1a18b0"     # the backdrop that dims the view behind a close-up
SELF = "<self>"       # in a component field: the path of the object holding it
SVG_NS = "http://www.w3.org/2000/svg"
MARKER_KEY = "comment"  # a key every template object may carry

ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")


def click(call, arg=None, target=None):
    """A tap bound to a handler "Type.Method"; target: path of the object whose component handles it."""
    ev = {"on": "click", "call": call}
    if arg is not None:
        ev["arg"] = arg
    if target:
        ev["target"] = target
    return ev


class Level:
    def __init__(self, number, art=None, root="content", name=None, generator=None):
        self.number = number
        self.name = name or f"Mission{number}"
        self.art = art or self.name
        self.root = root
        self.sprites = f"Sprites/{self.art}/"
        self.art_dir = os.path.join(root, "Sprites", self.art)
        self.generator = generator or default_generator()

    # ------------------------------------------------------------ components

    def sprite(self, name):
        return name if name.startswith("Sprites/") else self.sprites + name

    def img(self, sprite=None, color=None, ray=False, **kw):
        """An Image component; ray: whether it takes taps."""
        c = {"type": "Image", "raycastTarget": ray}
        if sprite:
            c["sprite"] = self.sprite(sprite)
        if color:
            c["color"] = color
        c.update(kw)
        return c

    def item(self, name, kind, sprite, big=None):
        """An item record (ItemInfo): kind is Normal, Tip, Combi, Split or BagPop."""
        info = {"m_ItemName": name, "m_Sprite": self.sprite(sprite), "m_ItemType": kind}
        if big:
            info["m_BigSprite"] = self.sprite(big)
        return info

    def recipe(self, old, part, new, kind, sprite, big=None):
        """A combine (old + part) or split (part "") recipe giving `new`."""
        r = {"m_OldName": old, "m_PartName": part, "m_NewName": new, "m_NewItemType": kind, "m_Sprite": self.sprite(sprite)}
        if big:
            r["m_BigSprite"] = self.sprite(big)
        return r

    def chat(self, speakers, lines):
        """A dialogue script. speakers: [(name text id, portrait sprite or None)]; lines: [(speaker index, text id)]."""
        return {"m_NPCNamesId": [n for n, _ in speakers],
                "m_NPCSprites": [self.sprite(p) for _, p in speakers if p],
                "m_NPCChatData": [{"m_NPCIndex": i, "m_NPCTextId": t} for i, t in lines]}

    # ------------------------------------------------------------ objects

    def layer(self, name, sprite, visible=False, ray=False):
        """A full-canvas overlay stacked on its view, hidden until a handler shows it."""
        return node(name, FULL, [self.img(sprite, None if visible else HIDDEN, ray)])

    def spot(self, name, r, call, arg=None, target=None, active=True):
        """A transparent hotspot over what the view draws."""
        return node(name, r, [self.img(color=CLEAR, ray=True)], events=[click(call, arg, target)], active=active)

    def crop(self, overlay, x, y, w, h):
        """The overlay's SVG with its canvas cut to the rectangle; returns its sprite path."""
        src = os.path.join(self.art_dir, overlay + ".svg")
        tree = ET.parse(src)
        svg = tree.getroot()
        if svg.tag not in ("svg", "{%s}svg" % SVG_NS):
            raise ValueError(f"{src}: the root element is not <svg>")
        vb = svg.get("viewBox")
        if vb:
            vx, vy, vw, vh = (float(v) for v in vb.replace(",", " ").split())
            cw, ch = float(svg.get("width", vw)), float(svg.get("height", vh))
            # The rectangle is measured in canvas pixels; map it into the viewBox.
            sx, sy = vw / cw, vh / ch
            box = (vx + x * sx, vy + y * sy, w * sx, h * sy)
        else:
            box = (x, y, w, h)
        svg.set("width", fmt(w))
        svg.set("height", fmt(h))
        svg.set("viewBox", " ".join(fmt(v) for v in box))
        out_dir = os.path.join(self.art_dir, "generated")
        os.makedirs(out_dir, exist_ok=True)
        body = ET.tostring(svg, encoding="unicode")
        marker = f"<!-- Generated by {self.generator} from {overlay}.svg (cropped to {x},{y} {w}x{h}): do not edit -->"
        with open(os.path.join(out_dir, overlay + ".svg"), "w", encoding="utf-8") as f:
            f.write(marker + "\n" + body + "\n")
        return self.sprites + "generated/" + overlay

    def pickup(self, name, overlay, x, y, w, h, call=None, item=None, visible=False, ray=None, W=1280, H=720,
               hide=None, show=(), ray_true=(), ray_false=None, arg=None, sprite=None, target=None):
        """A pick-up drawn by `overlay` (a full-canvas overlay of its view), tappable on its rectangle.
        call: a level handler ("Panel1_Table.Btn_GetHammer") gives the item;
        item: a data-only pick-up (GetItem) that gives this record, hides itself and stops taking
              taps (hide / ray_false default to itself), and shows `show` / makes `ray_true` tappable.
        visible: shown from the start; ray: takes taps from the start (default: when visible);
        sprite: a picture used as it is instead of the cropped overlay (overlay None);
        target: with call, the path of the object whose component handles the tap (a drawn object
                that opens a pop or panel: call="Pop2_BedStandLock.Open", target="BedStandLockPop")."""
        if (call is None) == (item is None):
            raise ValueError(f"pick-up {name}: give either call= or item=")
        ray = visible if ray is None else ray
        picture = sprite if sprite else self.crop(overlay, x, y, w, h)
        comps = [self.img(picture, None if visible else HIDDEN, ray)]
        events = []
        if call:
            events = [click(call, arg, target)]
        else:
            comps.append({"type": "GetItem",
                          "m_HideImages": list(hide) if hide is not None else [SELF],
                          "m_RayCastFalseImages": list(ray_false) if ray_false is not None else [SELF],
                          "m_ShowImages": list(show), "m_RayCastTrueImages": list(ray_true),
                          "m_ItemInfo": item, "m_Mission": "."})
        return node(name, at(x, y, w, h, W, H), comps, events=events)

    def backdrop(self):
        """Dims the view behind a close-up and keeps taps from reaching it."""
        return node("Backdrop", FULL, [self.img(color=DIM, ray=True)])

    def view(self, name, base, script=None, children=(), active=False, ray=True):
        """A zoomed view (panel): full screen, its picture catches stray taps. script: its component dict."""
        comps = [self.img(base, ray=ray)] + ([script] if script else [])
        return node(name, FULL, comps, children, active=active)

    def view_node(self, name, base, children=(), ray=False):
        """The room view: always shown, under every panel and pop."""
        return node(name, FULL, [self.img(base, ray=ray)], children)

    def pop(self, name, frame, size, script=None, children=(), offset=(-60, 0), card="Card", ray=True):
        """A close-up: the backdrop, then a card of `size` drawn by `frame` holding the children.
        Offset moves the card left of centre so the bag column stays clear."""
        comps = [script] if script else []
        content = node(card, {"pos": list(offset), "size": list(size)}, [self.img(frame, ray=ray)], children)
        return node(name, FULL, comps, [self.backdrop(), content], active=False)

    # ------------------------------------------------------------ puzzle plates

    def keypad(self, name, script, code, auto=False, fields=None, plate="Sprites/Common/keypad_panel",
               key="Sprites/Common/key", back="Sprites/Common/key_back", clear="Sprites/Common/key_clear",
               ok="Sprites/Common/key_ok", labels="1234567890", display_color="#8ff07a", offset=(-60, 0), solved=None):
        """The door-style keypad (480 x 640 plate): ten keys in a 3-3-3-1 grid, back, clear, and OK below.
        script: the PMBase type (handlers bound as script.Btn_*); labels: the ten key labels, in grid order.
        The display keeps what is typed on one line, its end in view, however long it grows.
        solved: full-plate overlays shown once the code is accepted (PMBase.m_SolvedImages); by default
        the status lamp lit green, and on the shared plate its padlock open. A level whose own art
        should change too gives its images as `fields={"m_SolvedImages": [...]}`: they are added."""
        W, H = 480, 640
        if solved is None:
            solved = ["Sprites/Common/keypad_lamp_on"] + (["Sprites/Common/keypad_padlock_open"] if plate == "Sprites/Common/keypad_panel" else [])
        looks = [node(f"Solved{i}", FULL, [self.img(sprite, HIDDEN)]) for i, sprite in enumerate(solved)]
        X, Y = [72, 192, 312], [134, 226, 318, 410]
        slots = [(X[i % 3], Y[i // 3]) for i in range(9)] + [(X[1], Y[3])]
        keys = []
        for label, (x, y) in zip(labels, slots):
            keys.append(node("Key" + label, at(x, y, 96, 76, W, H), [self.img(key, ray=True)],
                             events=[click(f"{script}.Btn_SetNum", label)],
                             children=[node("Label", {"pos": [0, 4], "size": [96, 62]}, [text(label, 40, INK, bold=True)])]))
        for kname, sprite, x, y, call in [("Back", back, X[0], Y[3], "Btn_Back"), ("Clear", clear, X[2], Y[3], "Btn_Clear"),
                                          ("Ok", ok, X[1], 506, "Btn_Right")]:
            keys.append(node(kname, at(x, y, 96, 76, W, H), [self.img(sprite, ray=True)], events=[click(f"{script}.{call}")]))
        display = node("Display", at(72, 36, 336, 76, W, H), [text("", 48, display_color, bold=True, keepEnd=True)])
        extra = dict(fields or {})
        comp = {"type": script, "m_ClickTriggers": [f"{name}/Keypad/Key{d}" for d in labels],
                "m_ContentText": f"{name}/Keypad/Display", "m_CorrectKeys": code, "m_IsAutoSuccess": auto,
                "m_SolvedImages": [f"{name}/Keypad/Solved{i}" for i in range(len(solved))] + list(extra.pop("m_SolvedImages", []))}
        comp.update(extra)
        return node(name, FULL, [comp], [self.backdrop(), node("Keypad", {"pos": list(offset), "size": [W, H]},
                                                              [self.img(plate, ray=True)], looks + [display] + keys)], active=False)

    def wheel(self, i, x, y, labels, call, start=0, space=30, size=(90, 130), drum="drum", glass="wheel_glass",
              W=520, H=340, font=44, color=INK):
        """One digit wheel centred on (x, y) of a W x H plate: the drum takes the taps, a masked strip
        of labels scrolls behind the glass. Choices sit 2 * space apart (choice k at y = space * (2k - n)),
        with the wrap-around neighbours drawn at both ends."""
        n = len(labels)
        w, h = size
        strip_labels = [(k, labels[k]) for k in range(n)] + [(n, labels[0]), (-1, labels[-1])]
        strip = node("Strip", {"pos": [0, space * (n - 2 * start)], "size": [w, 2 * space]},
                     children=[node(f"C{k}", {"pos": [0, space * (2 * k - n)], "size": [w, 2 * space]}, [text(t, font, color, bold=True)])
                               for k, t in strip_labels])
        window = node("Window", {"pos": [0, 0], "size": [w, h]}, [{"type": "RectMask2D"}], [strip])
        parts = [window] + ([node("Glass", {"pos": [0, 0], "size": [w, h]}, [self.img(glass)])] if glass else [])
        return node(f"Wheel{i}", at(x - w / 2, y - h / 2, w, h, W, H), [self.img(drum, ray=True)], parts, events=[click(call, i)])

    def wheel_paths(self, base, count):
        """The m_ItemTriggers and m_ContentTrans paths of `count` wheels under `base`."""
        return ([f"{base}/Wheel{i}" for i in range(count)], [f"{base}/Wheel{i}/Window/Strip" for i in range(count)])

    # ------------------------------------------------------------ hint pictures

    def compose(self, name, tiles, steps=(), size=(800, 450), note="", mat="#f6efe0"):
        """Writes generated/<name>.svg: several of the level's pictures laid out on one canvas, each
        tiles = [(picture, x, y, scale)], with numbered step badges steps = [(n, x, y)] on top. Used for
        the hint strip of levels where the player only sees the first hint picture. Returns its sprite.
        Each tile is laid on an opaque mat of its own size: a later tile hides what an earlier one draws
        beyond its canvas (nothing clips here), so order the tiles left to right, top to bottom."""
        W, H = size
        parts = []
        for i, (pic, x, y, scale) in enumerate(tiles):
            src = open(os.path.join(self.art_dir, pic + ".svg"), encoding="utf-8").read()
            inner = svg_inner(src, f"t{i}_")
            tw, th = svg_size(src)
            parts.append(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(tw * scale)}" height="{fmt(th * scale)}" fill="{mat}"/>')
            parts.append(f'<g transform="translate({fmt(x)},{fmt(y)}) scale({fmt(scale)})">\n{inner}\n</g>')
        parts += [step_badge(n, x, y) for n, x, y in steps]
        return self.write_picture(name, [t[0] for t in tiles], (W, H), parts, f". {note}")

    def stack(self, name, base, overlays):
        """Writes generated/<name>.svg: the picture `base` with the pictures `overlays` drawn over it,
        all on base's canvas (an item's icon as it changes in the bag: a card with scraps laid on it).
        Returns its sprite."""
        src = open(os.path.join(self.art_dir, base + ".svg"), encoding="utf-8").read()
        W, H = svg_size(src)
        parts = [svg_inner(src, "b_")]
        for i, over in enumerate(overlays):
            parts.append(svg_inner(open(os.path.join(self.art_dir, over + ".svg"), encoding="utf-8").read(), f"o{i}_"))
        return self.write_picture(name, [base] + list(overlays), (W, H), parts)

    def write_picture(self, name, sources, size, parts, note=""):
        """Writes generated/<name>.svg of `size` holding the SVG `parts`, marked as made from `sources`."""
        W, H = (fmt(v) for v in size)
        out_dir = os.path.join(self.art_dir, "generated")
        os.makedirs(out_dir, exist_ok=True)
        with open(os.path.join(out_dir, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(f"<!-- Generated by {self.generator} from {', '.join(sources)}: do not edit{note} -->\n")
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n')
            f.write("\n".join(parts) + "\n</svg>\n")
        return self.sprites + "generated/" + name

    # ------------------------------------------------------------ the level

    def mission(self, script, children):
        """The level's root object: its script component (a dict with "type") and its views."""
        return node(self.name, FULL, [script], children)

    def write(self, obj):
        """Writes <root>/Prefabs/Missions/<name>.json with the generated-file marker; resolves SELF."""
        out = copy.deepcopy(obj)
        resolve_self(out, "")
        marked = {MARKER_KEY: f"Generated by {self.generator}: edit the generator, not this file"}
        marked.update(out)
        path = os.path.join(self.root, "Prefabs", "Missions", self.name + ".json")
        write_json(path, marked)
        return path


REJECT_RED = "#e0453a"


def reject_mark(size=56, offset=(0, 0), color=REJECT_RED):
    """The cross a typed answer shows while it is turned away (level::Reject / level::Retype find it by its
    name "Wrong" among the input's children): a child of the input node, centred on its top-right corner
    moved by `offset`, hidden until an answer is refused. It says "wrong" by its shape as well as its red."""
    r = {"anchorMin": [1, 1], "anchorMax": [1, 1], "pos": list(offset), "size": [size, size]}
    return node("Wrong", r, [text("\u2718", size - 12, color + "00", bold=True, raycastTarget=False)])


def resolve_self(n, path):
    """Replaces SELF in component fields by `path`, the holding object's path from the template root."""
    for c in n.get("components", []):
        for k, v in c.items():
            if v == SELF:
                c[k] = path
            elif isinstance(v, list):
                c[k] = [path if e == SELF else e for e in v]
    for child in n.get("children", []):
        resolve_self(child, f"{path}/{child['name']}" if path else child["name"])


def default_generator():
    """The running generator's path from the repository root (tools/content/build_missionN.py)."""
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    return os.path.relpath(os.path.abspath(sys.argv[0]), repo) if sys.argv and sys.argv[0] else "a generator"


def svg_size(text):
    """Width and height of an SVG document, from its root element."""
    root = ET.fromstring(text.encode("utf-8") if text.startswith("<?xml") else text)
    return float(root.get("width")), float(root.get("height"))


def svg_inner(text, prefix):
    """The content of an SVG's root element, its ids prefixed so several pictures can share a canvas."""
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    ids = set(re.findall(r'\bid="([^"]+)"', body))
    for i in sorted(ids, key=len, reverse=True):
        body = re.sub(r'\bid="%s"' % re.escape(i), f'id="{prefix}{i}"', body)
        body = body.replace(f"url(#{i})", f"url(#{prefix}{i})").replace(f'href="#{i}"', f'href="#{prefix}{i}"')
    return body.strip()


# Digits as strokes in a 10 x 16 box (the game's SVG renderer draws no text).
DIGITS = {
    "1": "M5,1 L5,15 M2.4,3.6 L5,1",
    "2": "M1.6,4.4 C1.6,1.2 8.4,1.2 8.4,4.6 C8.4,7.8 1.6,11 1.6,15 L8.6,15",
    "3": "M1.6,1.6 L8.4,1.6 L4.4,6.8 C9.2,6.8 9.2,15 4.8,15 C3,15 2,14.3 1.5,13.4",
    "4": "M6.6,15 L6.6,1 L1.2,10.8 L9,10.8",
    "5": "M8.2,1.6 L2.6,1.6 L2.1,7.4 C6,6 9,8 9,11 C9,15.2 3,16 1.5,13.4",
    "6": "M7.6,1.4 C4,2 1.6,5.4 1.6,10 C1.6,13.5 3.4,15 5.2,15 C7.5,15 8.8,13 8.8,10.8 C8.8,8.5 7.2,7 5.2,7 C3.5,7 2,8 1.6,9.6",
    "7": "M1.4,1.6 L8.6,1.6 L4,15",
    "8": "M5,7.6 C2,7.6 2,1.4 5,1.4 C8,1.4 8,7.6 5,7.6 C1.4,7.6 1.4,15 5,15 C8.6,15 8.6,7.6 5,7.6 Z",
    "9": "M8.4,6.4 C8,8 6.5,9 4.8,9 C2.8,9 1.2,7.5 1.2,5.2 C1.2,3 2.6,1 4.8,1 C6.6,1 8.5,2.6 8.5,6 C8.5,10.5 6,14.5 2.4,15",
    "0": "M5,1 C1.5,1 1.5,15 5,15 C8.5,15 8.5,1 5,1 Z",
}


def step_badge(n, x, y, r=13):
    """A numbered disc centred on (x, y): the order of the steps in a hint strip."""
    digits = str(n)
    w = 10 * len(digits) + 2 * (len(digits) - 1)
    k = r * 1.15 / 16  # the digits fill most of the disc's height
    glyphs = "".join(f'<path transform="translate({fmt(i * 12)},0)" d="{DIGITS[d]}"/>' for i, d in enumerate(digits))
    return (f'<circle cx="{fmt(x)}" cy="{fmt(y + 1.5)}" r="{fmt(r)}" fill="#2b2320" opacity="0.3"/>'
            f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="#e0574a" stroke="#2b2320" stroke-width="2.2"/>'
            f'<g transform="translate({fmt(x - w * k / 2)},{fmt(y - 8 * k)}) scale({fmt(round(k, 4))})" fill="none" stroke="#ffffff" '
            f'stroke-width="{fmt(round(2.6 / k, 3))}" stroke-linecap="round" stroke-linejoin="round">{glyphs}</g>')


def fmt(v):
    return str(int(v)) if float(v).is_integer() else f"{v:g}"


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")
