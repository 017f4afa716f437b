#!/usr/bin/env python3
"""Writes seeds of realistic size for the SVG parser, the palette file reader
and the slide album reader, so that their fuzzers reach the paths that only
large inputs take (long lists, many elements, deep buffers):

  corpus/svg/thousand_paths.svg        1,200 paths, groups and shapes
  corpus/palette/many_palettes.json    120 full palettes of 60 cells
  corpus/slide/many_slides.slide       150 slides of 8 elements

With --large FOLDER it writes ten times larger ones into FOLDER/<kind>/
instead (scripts/fuzz.sh makes them; they are not committed).

Run it from this folder: python3 make_large_seeds.py
"""
import json
import os
import sys


def svg(paths):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="2000" viewBox="0 0 2000 2000">',
           '<defs><linearGradient id="g"><stop offset="0" stop-color="#f00"/>'
           '<stop offset="1" stop-color="#00f"/></linearGradient></defs>']
    for i in range(paths):
        x, y = (i * 37) % 1900, (i * 53) % 1900
        if i % 50 == 0:
            out.append('<g transform="translate(%d %d) rotate(%d)">' % (i % 7, i % 11, i % 360))
        kind = i % 6
        if kind == 0:
            out.append('<path d="M%d %d c 10 -20 30 -20 40 0 s 30 20 40 0 l 5 5 z" fill="#%06x"/>'
                       % (x, y, (i * 2654435761) & 0xffffff))
        elif kind == 1:
            out.append('<path d="M%d,%dQ%d,%d %d,%dT%d,%dA8 8 0 0 1 %d %dZ" stroke="black" fill="none"/>'
                       % (x, y, x + 10, y - 15, x + 20, y, x + 40, y, x + 50, y + 10))
        elif kind == 2:
            out.append('<rect x="%d" y="%d" width="%d" height="%d" rx="3" fill="url(#g)"/>'
                       % (x, y, 5 + i % 40, 5 + i % 30))
        elif kind == 3:
            out.append('<circle cx="%d" cy="%d" r="%d" fill-opacity="0.5"/>' % (x, y, 2 + i % 20))
        elif kind == 4:
            out.append('<polygon points="%s" fill-rule="evenodd"/>'
                       % ' '.join('%d,%d' % (x + (j * 13) % 50, y + (j * 29) % 50) for j in range(8)))
        else:
            out.append('<path d="M%d %d h10 v10 h-10 z m 20 0 H%d V%d" style="fill:#abc;stroke-width:2"/>'
                       % (x, y, x + 30, y + 30))
        if i % 50 == 49:
            out.append('</g>')
    if paths % 50:
        out.append('</g>')
    out.append('</svg>')
    return '\n'.join(out).encode('utf-8')


def palettes(count):
    root = {}
    for p in range(count):
        cells = {'name': 'Palette %d' % p}
        for c in range(60):
            if (p + c) % 7 == 3:
                cells[str(c)] = ''
                continue
            cells[str(c)] = '#%02x%02x%02x' % ((p * 5 + c) % 256, (c * 9) % 256, (p * 3) % 256)
            if c % 10 == 0:
                cells['%d_name' % c] = 'colour %d.%d' % (p, c)
        root[str(p)] = [cells]
    return json.dumps(root, indent=1).encode('utf-8')


def slides(count):
    root = {'sliderCount': count}
    for s in range(count):
        elements = {}
        for e in range(8):
            kind = 1 + e % 7
            element = {'type': kind, 'p1x': (s + e * 10) % 100, 'p1y': (s * 3 + e) % 100}
            if kind in (1, 3):
                element.update({'p2x': 50 + e, 'p2y': 60 + e})
            if kind in (1, 2, 4, 5):
                element['text'] = 'Slide %d, element %d' % (s, e) if kind != 2 else 'Ctrl+Shift+%d' % (e % 10)
            elements['element_%d' % e] = element
        slide = {'elementCount': 8}
        slide.update(elements)
        root['slider_%d' % s] = slide
    return json.dumps(root, indent=1).encode('utf-8')


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    scale = 1
    folder = os.path.join(here, 'corpus')
    if len(sys.argv) == 3 and sys.argv[1] == '--large':
        scale = 10
        folder = sys.argv[2]
    outputs = {
        'svg/thousand_paths.svg': svg(1200 * scale),
        'palette/many_palettes.json': palettes(120 * scale),
        'slide/many_slides.slide': slides(150 * scale),
    }
    for name, data in outputs.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
