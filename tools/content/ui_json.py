"""Small builders shared by the template generators in this folder: rectangles,
images, texts and buttons in the engine's template format."""
import json

FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
INK = "#2b2320"


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot), "pos": list(pos), "size": list(size)}


def image(sprite=None, color=None, ray=True, **kw):
    c = {"type": "Image", "raycastTarget": ray}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    c.update(kw)
    return c


def text(t="", size=30, color=INK, align="MiddleCenter", **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align}
    c.update(kw)
    return c


def button(name, sprite, pos, size, call, arg=None, label=None, label_color=INK, label_size=30, active=True):
    ev = {"on": "click", "call": call}
    if arg is not None:
        ev["arg"] = arg
    node = {"name": name, "rect": rect(pos, size), "components": [image(sprite)], "events": [ev]}
    if not active:
        node["active"] = False
    if label is not None:
        node["children"] = [{"name": "Label", "rect": FULL, "components": [text(label, label_size, label_color, bold=True)]}]
    return node


def text_scaled(node, grow=(0, 0), move=(0, 0)):
    """Makes a node follow the player's text size: its own text's font, and its
    rectangle grown and moved by grow and move for each 100 % of growth."""
    c = {"type": "TextSizeScale"}
    if any(grow):
        c["m_Grow"] = list(grow)
    if any(move):
        c["m_Move"] = list(move)
    node.setdefault("components", []).append(c)
    return node


def write(path, obj):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")


def at(x, y, w, h, W=1280, H=720):
    """A rectangle measured on art (top-left origin, in a W x H canvas) as a centre-anchored rect."""
    return {"pos": [x + w / 2 - W / 2, H / 2 - (y + h / 2)], "size": [w, h]}


def node(name, rect, components=(), children=(), events=(), active=True):
    """An object of a template; empty parts are left out."""
    n = {"name": name, "rect": rect, "components": list(components)}
    if children:
        n["children"] = list(children)
    if events:
        n["events"] = list(events)
    if not active:
        n["active"] = False
    return n
