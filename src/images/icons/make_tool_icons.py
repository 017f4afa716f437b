#!/usr/bin/env python3
"""Writes the tool icons (SVG sources here, PNGs one folder up).

Every shape is drawn light over a dark outline, so that an icon reads on
the dark tool column and, as a cursor, on a white page alike. Drawn on a
24 x 24 grid (shown with half a unit of margin: a 48 px picture has 1.92 px
to the unit); the tools' cursor hot spots sit where the pictures touch the
page: the pen's nib at (1, 39) px, the brush's tip at (8, 42), the
bucket's drop at (8, 26), the bones' first joint at (5, 5), the pointer's
tip at (0, 0).

Run it from this folder (needs rsvg-convert): python3 make_tool_icons.py
"""
import os
import subprocess

LIGHT = '#ececec'
OUTLINE = '#161616'
CORAL = '#ff8a70'
AMBER = '#f2b35c'
SKY = '#8fd3ff'
PINK = '#f6a3c8'

# name: (list of (path, colour, fill), sizes of the PNGs)
# fill: True fills the path (outlined), False strokes it.
ICONS = {
    # Point-click pen: a pen whose nib rests on a curve with two nodes.
    'cubicRenderIcon': ([
        ('M0 19.8 L2.5 13.3 L12.5 3.3 a2.1 2.1 0 0 1 3 3 L5.5 16.3 Z', LIGHT, True),
        ('M0 19.8 L2.5 13.3 L5.5 16.3 Z', SKY, True),
        ('M10 5.8 L13 8.8', OUTLINE, False),
        ('M11 21 C14 21 16 17 20 17', AMBER, False),
        ('M9.5 19.8 h3 v3 h-3 Z', LIGHT, True),
        ('M18.5 15.5 h3 v3 h-3 Z', LIGHT, True),
    ], (48, 96), {96: 'cubicRenderHighIcon'}),
    # Free-hand pen: the same pen drawing a loose stroke.
    'freeHandCubicRenderIcon': ([
        ('M0 19.8 L2.5 13.3 L12.5 3.3 a2.1 2.1 0 0 1 3 3 L5.5 16.3 Z', LIGHT, True),
        ('M0 19.8 L2.5 13.3 L5.5 16.3 Z', SKY, True),
        ('M10 5.8 L13 8.8', OUTLINE, False),
        ('M9 21.5 C11 17 13 23 15.5 19 S20 17 22 19.5', CORAL, False),
    ], (48,), {}),
    # Point-click brush: a round brush, bristles at the bottom left.
    'brushRenderIcon': ([
        ('M11.5 14 L21 4.5 a1.8 1.8 0 0 1 2.5 2.5 L14 16.5 Z', LIGHT, True),
        ('M10.1 13.2 L14.8 17.9 L13.3 19.4 L8.6 14.7 Z', '#bdbdbd', True),
        ('M8.5 15 C5 15 5.5 19 3.6 21.4 C6.5 22 11.5 21.5 12.1 17.6 Z', AMBER, True),
        ('M14 22 h2.6 v-2.6 h-2.6 Z', LIGHT, True),
        ('M20 22 h2.6 v-2.6 h-2.6 Z', LIGHT, True),
    ], (48, 96), {96: 'brushRenderHighIcon'}),
    # Free-hand brush: the brush with a loose stroke.
    'freeHandBrushRenderIcon': ([
        ('M11.5 14 L21 4.5 a1.8 1.8 0 0 1 2.5 2.5 L14 16.5 Z', LIGHT, True),
        ('M10.1 13.2 L14.8 17.9 L13.3 19.4 L8.6 14.7 Z', '#bdbdbd', True),
        ('M8.5 15 C5 15 5.5 19 3.6 21.4 C6.5 22 11.5 21.5 12.1 17.6 Z', AMBER, True),
        ('M12.5 22 C14.5 19 16.5 23 18.5 20.5 S21.5 19 22.5 21', CORAL, False),
    ], (48,), {}),
    # Eraser: a tilted block, its rubber end pink.
    'eraserRenderIcon': ([
        ('M3.5 15 L13 5.5 L20.5 13 L11 22.5 Z', SKY, True),
        ('M3.5 15 L8 10.5 L15.5 18 L11 22.5 Z', PINK, True),
    ], (48,), {}),
    # Bucket fill: a tipped bucket pouring a drop on the left, where the
    # click fills.
    'bucketFillIco': ([
        ('M11 6 L21 11.5 L16.5 21 L7 15.5 Z', LIGHT, True),
        ('M11 6 C13 3.5 18 5.5 21 11.5', LIGHT, False),
        ('M9.5 7 C7 6.5 5 6.5 4 7.5', SKY, False),
        ('M3.7 7 C2.7 8.8 1.7 10 1.7 11 a2 2 0 0 0 4 0 C5.7 10 4.7 8.8 3.7 7 Z', SKY, True),
    ], (48,), {}),
    # Spatula: a palette knife pushing a blob.
    'espatulaRenderIcon': ([
        ('M4 20 C4 14 8 10 12 9 L15 12 C14 16 10 20 4 20 Z', LIGHT, True),
        ('M13.5 10.5 L20.5 3.5', LIGHT, False),
        ('M18.5 2.5 L21.5 5.5', AMBER, False),
    ], (48, 96), {96: 'espatulaRenderHighIcon'}),
    # Predefined shapes: a star over a square.
    'importerRenderIcon': ([
        ('M3 9 h10 v12 h-10 Z', SKY, True),
        ('M16 2.5 L17.8 7 L22.5 7.2 L18.8 10.2 L20.1 14.8 L16 12.2 L11.9 14.8 L13.2 10.2 L9.5 7.2 L14.2 7 Z', LIGHT,
         True),
    ], (48, 96), {96: 'importerRenderHighIcon'}),
    # Staple: the clip over two points it joins.
    'stapleIco': ([
        ('M5 19 V8 a7 7 0 0 1 14 0 V19', LIGHT, False),
        ('M3 18 h4 v4 h-4 Z', AMBER, True),
        ('M17 18 h4 v4 h-4 Z', AMBER, True),
    ], (48,), {}),
    # Zoom: a magnifier with a plus; zooming out, with a minus.
    'zoomIco': ([
        ('M14 14 L21 21', LIGHT, False),
        ('M9.5 2.5 a7 7 0 1 0 0.01 0 Z', LIGHT, False),
        ('M9.5 6.5 v6 M6.5 9.5 h6', SKY, False),
    ], (48, 96), {96: 'zoomHighIco'}),
    'zoomOutIco': ([
        ('M14 14 L21 21', LIGHT, False),
        ('M9.5 2.5 a7 7 0 1 0 0.01 0 Z', LIGHT, False),
        ('M6.5 9.5 h6', SKY, False),
    ], (48,), {}),
    # Pan: arrows to the four sides.
    'panIco': ([
        ('M12 3 V21 M3 12 H21', LIGHT, False),
        ('M12 1.5 L15 5 H9 Z M12 22.5 L15 19 H9 Z M1.5 12 L5 9 V15 Z M22.5 12 L19 9 V15 Z', LIGHT, True),
    ], (48, 96), {96: 'panHighIco'}),
    # Edition mode: the pointer, its tip in the corner, over a selected node.
    'editionRenderIcon': ([
        ('M0 0 L0 15 L4 11.5 L6.5 17 L9 16 L6.5 10.5 L11.5 10.5 Z', LIGHT, True),
        ('M15 15 h6 v6 h-6 Z', SKY, True),
    ], (48, 96), {96: 'editionRenderHighIcon'}),
    # Bones: two bones joined, the first joint at the cursor's hot spot.
    'bonesCursor': ([
        ('M2.1 2.1 L11 11 L20 8', LIGHT, False),
        ('M2.1 0.2 a1.9 1.9 0 1 0 0.01 0 Z', AMBER, True),
        ('M11 8.5 a2.5 2.5 0 1 0 0.01 0 Z', AMBER, True),
        ('M20 5.8 a2.2 2.2 0 1 0 0.01 0 Z', AMBER, True),
    ], (48,), {}),
}


def svg(shapes):
    layers = []
    # All outlines first, so that no outline cuts across a shape drawn
    # before it.
    for path, colour, filled in shapes:
        if filled:
            layers.append("<path d='%s' fill='%s' stroke='%s' stroke-width='2.2' stroke-linejoin='round'/>"
                          % (path, OUTLINE, OUTLINE))
        else:
            layers.append("<path d='%s' fill='none' stroke='%s' stroke-width='4.2' stroke-linecap='round' "
                          "stroke-linejoin='round'/>" % (path, OUTLINE))
    for path, colour, filled in shapes:
        if filled:
            layers.append("<path d='%s' fill='%s'/>" % (path, colour))
        elif colour != OUTLINE:
            layers.append("<path d='%s' fill='none' stroke='%s' stroke-width='2' stroke-linecap='round' "
                          "stroke-linejoin='round'/>" % (path, colour))
        else:
            layers.append("<path d='%s' fill='none' stroke='%s' stroke-width='1.2' stroke-linecap='round'/>"
                          % (path, colour))
    return ("<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48' viewBox='-0.5 -0.5 25 25'>%s</svg>\n"
            % ''.join(layers))


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (shapes, sizes, other_names) in ICONS.items():
        source = os.path.join(here, name + '.svg')
        with open(source, 'w') as f:
            f.write(svg(shapes))
        for size in sizes:
            target = os.path.join(here, '..', other_names.get(size, name) + '.png')
            subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), source, '-o', target], check=True)
