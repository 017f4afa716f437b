#!/usr/bin/env python3
"""Draws the pictures of the "Key frames with markers, slide by slide" lesson
and writes its album, data/Lessons/en/MarkerSlides/MarkerSlides.slide.

The pictures are simple drawings of Velumina's window (canvas above, the
timeline below) made here as SVG, rendered with rsvg-convert and stored as
JPEG with ffmpeg, beside the album as slider<i>frame<j>.jpg: the album
leaves its picture texts empty, so the reader takes those files.
Run from the repository root: python3 scripts/make_marker_slides.py
"""
import json
import os
import subprocess
import sys
import tempfile

W, H = 800, 500
CANVAS = (20, 50, 760, 310)
CELL0_X, CELL_Y, CELL_W, CELL_H = 40, 408, 30, 34
FRAMES = 24
OUT = os.path.join("data", "Lessons", "en", "MarkerSlides")


def cell_rect(frame):
    """The timeline cell of frame `frame` (from 1): left, top, width, height."""
    return (CELL0_X + (frame - 1) * CELL_W, CELL_Y, CELL_W, CELL_H)


def ball(x, y, squash=1.0):
    rx, ry = 45 / squash, 45 * squash
    return (f"<ellipse cx='{x + 4}' cy='{y + 6}' rx='{rx}' ry='{ry}' fill='#000' opacity='0.18'/>"
            f"<ellipse cx='{x}' cy='{y}' rx='{rx}' ry='{ry}' fill='#e8643a' stroke='#5a2412' stroke-width='3'/>"
            f"<ellipse cx='{x - rx * 0.35}' cy='{y - ry * 0.4}' rx='{rx * 0.25}' ry='{ry * 0.16}' fill='#fff' opacity='0.5'/>")


def cell(frame, current=False, key=False, filled=False):
    x, y, w, h = cell_rect(frame)
    fill = "#4891b4" if current else ("#5d7f8f" if filled else "#45454b")
    out = f"<rect x='{x + 1}' y='{y}' width='{w - 2}' height='{h}' rx='2' fill='{fill}'/>"
    if key:
        cx, cy = x + w / 2, y + h / 2
        out += (f"<path d='M{cx} {cy - 9}L{cx + 9} {cy}L{cx} {cy + 9}L{cx - 9} {cy}Z' fill='#f0a030' "
                f"stroke='#5a3a08' stroke-width='1.5'/>")
    return out


def window(ball_svg, current=1, keys=(), filled=()):
    """The whole window: tool bar, canvas with the ball, the timeline."""
    parts = [f"<svg xmlns='http://www.w3.org/2000/svg' width='{W}' height='{H}'>",
             f"<rect width='{W}' height='{H}' fill='#2b2b2e'/>",
             f"<rect width='{W}' height='38' fill='#3a3a3f'/>"]
    for i in range(9):
        parts.append(f"<rect x='{12 + i * 34}' y='7' width='24' height='24' rx='4' fill='#55555c'/>")
    x, y, w, h = CANVAS
    parts.append(f"<rect x='{x}' y='{y}' width='{w}' height='{h}' fill='#f2f2f0'/>")
    parts.append(ball_svg)
    parts.append(f"<rect x='20' y='372' width='760' height='118' fill='#323236'/>")
    for f in range(1, FRAMES + 1):
        cx, _, _, _ = cell_rect(f)
        if f == 1 or f % 4 == 0:
            parts.append(f"<text x='{cx + 15}' y='398' font-family='sans-serif' font-size='12' "
                         f"fill='#b8b8c0' text-anchor='middle'>{f}</text>")
        parts.append(cell(f, f == current, f in keys, f in filled))
    parts.append("<rect x='40' y='452' width='720' height='24' rx='3' fill='#3d3d43'/>")
    parts.append("</svg>")
    return "".join(parts)


def patch(svg_window, rect):
    """The part of a window picture inside `rect`, as its own picture."""
    x, y, w, h = rect
    inner = svg_window[svg_window.index(">") + 1:]
    return (f"<svg xmlns='http://www.w3.org/2000/svg' width='{w}' height='{h}' "
            f"viewBox='{x} {y} {w} {h}'>" + inner)


def ball_at(frame):
    """The ball's place on `frame` between the key frames 1 and 12."""
    t = (min(max(frame, 1), 12) - 1) / 11.0
    t = t * t * (3 - 2 * t)
    return 170 + t * 440, 205 - 60 * (4 * t * (1 - t))


def percent(px, py):
    return {"x": round(100.0 * px / W, 2), "y": round(100.0 * py / H, 2)}


def arrow(label, tip, text):
    a, b = percent(*label), percent(*tip)
    return {"type": 1, "p1x": a["x"], "p1y": a["y"], "p2x": b["x"], "p2y": b["y"], "text": text}


def keys(at, text):
    a = percent(*at)
    return {"type": 2, "p1x": a["x"], "p1y": a["y"], "text": text}


def box(corner1, corner2):
    a, b = percent(*corner1), percent(*corner2)
    return {"type": 3, "p1x": a["x"], "p1y": a["y"], "p2x": b["x"], "p2y": b["y"]}


def label(at, text):
    a = percent(*at)
    return {"type": 4, "p1x": a["x"], "p1y": a["y"], "text": text}


def mouse(at, button):
    a = percent(*at)
    return {"type": 5, "p1x": a["x"], "p1y": a["y"], "text": button}


def cells_box(first, last):
    x1, y1, _, _ = cell_rect(first)
    x2, y2, w, h = cell_rect(last)
    return box((x1 - 3, y1 - 4), (x2 + w + 3, y2 + h + 4))


def slides():
    """Each slide: (frames as (svg, rect or None), elements)."""
    out = []

    # 1. The first pose, marked as a key frame.
    start = window(ball(*ball_at(1)), current=1)
    marked = window(ball(*ball_at(1)), current=1, keys=(1,))
    frames = [(start, None)] + [(patch(marked, cell_rect(1)), cell_rect(1))] * 5
    out.append((frames, [
        label((60, 80), "Step 1: draw a shape on frame 1"),
        arrow((300, 300), (56, 420), "Ctrl+F2 marks the current frame\nas a key frame"),
        keys((560, 290), "Ctrl+F2"),
    ]))

    # 2. A later frame, the shape changed there, marked too.
    frames = []
    for i, x in enumerate((170, 280, 390, 500, 610)):
        frames.append((window(ball(x, ball_at(12)[1]), current=12, keys=(1,)), None))
    done = window(ball(*ball_at(12)), current=12, keys=(1, 12))
    frames += [(patch(done, cell_rect(12)), cell_rect(12))] * 3
    out.append((frames, [
        label((60, 80), "Step 2: go to frame 12 and change the shape there"),
        mouse((640, 240), "1"),
        cells_box(12, 12),
        label((430, 340), "then Ctrl+F2 marks frame 12"),
        keys((560, 300), "Ctrl+F2"),
    ]))

    # 3. F2 fills the frames between the two key frames, one by one.
    end = window(ball(*ball_at(12)), current=12, keys=(1, 12))
    full = window(ball(*ball_at(12)), current=12, keys=(1, 12), filled=range(2, 12))
    frames = [(end, None)] + [(patch(full, cell_rect(f)), cell_rect(f)) for f in range(2, 12)]
    frames += [(patch(full, cell_rect(11)), cell_rect(11))] * 3
    out.append((frames, [
        label((60, 80), "Step 3: F2 (Animation > Interpolate animation frames)"),
        label((60, 110), "draws the frames between the two key frames"),
        keys((560, 300), "F2"),
        cells_box(2, 11),
    ]))

    # 4. Playing it.
    frames = []
    for f in list(range(1, 13)) + [12, 12]:
        x, y = ball_at(f)
        squash = 1.0 if f in (1, 12) else 1.12
        frames.append((window(ball(x, y, squash), current=f, keys=(1, 12), filled=range(2, 12)), None))
    out.append((frames, [
        label((60, 80), "Step 4: Space plays the animation, Home goes back to frame 1"),
        keys((470, 300), "Space"),
        keys((560, 300), "Home"),
        arrow((250, 330), (200, 424), "The frames between the keys\nmove smoothly"),
    ]))
    return out


def render(svg, path, work):
    svg_file = os.path.join(work, "frame.svg")
    png_file = os.path.join(work, "frame.png")
    with open(svg_file, "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", svg_file, "-o", png_file], check=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", png_file, "-q:v", "3", path], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith(".jpg"):
            os.remove(os.path.join(OUT, name))
    album = {}
    made = slides()
    with tempfile.TemporaryDirectory() as work:
        for i, (frames, elements) in enumerate(made):
            slide = {"imageCount": len(frames), "elementCount": len(elements)}
            for j, (svg, rect) in enumerate(frames):
                render(svg, os.path.join(OUT, f"slider{i}frame{j}.jpg"), work)
                slide[f"frame_{j}"] = f"slider{i}frame{j}.jpg"
                slide[f"frame_{j}_img"] = ""
                if rect:
                    for key, value in zip("xywh", rect):
                        slide[f"frame_{j}_{key}"] = value
            for k, element in enumerate(elements):
                slide[f"element_{k}"] = element
            album[f"slider_{i}"] = slide
    album["sliderCount"] = len(made)
    with open(os.path.join(OUT, "MarkerSlides.slide"), "w") as f:
        json.dump(album, f, indent=4, sort_keys=True)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
