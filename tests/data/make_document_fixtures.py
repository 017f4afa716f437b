#!/usr/bin/env python3
"""Writes the small hand-made documents of older format versions that the
document tests open (doc_v1.vel ... doc_v22.vel). Every file holds the same
drawing, written with the fields its version has:

  texture "brush" (2 x 2 PNG)
  object 0: pen object (kind 100), closed, fill (10, 20, 30), foreground
            (40, 50, 60), three vertices with pens, three keyframes each;
            brush object 1 paints on it
  object 1: brush object (kind 101) stored opaque, one vertex
  object 2: handle object (kind 1001) driving vertex 1 of object 0
  groups:   "G1" (object 0 vertices 0 and 2), "G2" locked (object 1 vertex 0)
  tree:     G2 expanded with child G1 (version 13 on)
doc_bad_links.vel is the same drawing as version 22 with references that
point nowhere: the handle's object 7, a brush at 42, a group member in
object 9 and the "Arm" track bound to group 5.
  page 800 x 600, background (200, 100, 50), frames 0 to 48 at 24 fps,
  markers at 0 (ease in) and 10, tracks "Default" and "Arm" bound to G1.

Run it from this folder: python3 make_document_fixtures.py
"""
import json
import struct
import zlib


def png_2x2():
    raw = b''.join(b'\x00' + bytes([255, 255, 255, a]) * 2 for a in (255, 128))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


class Stream:
    def __init__(self):
        self.data = bytearray()

    def i32(self, v): self.data += struct.pack('>i', v)
    def i64(self, v): self.data += struct.pack('>q', v)
    def u32(self, v): self.data += struct.pack('>I', v)
    def bool(self, v): self.data += b'\x01' if v else b'\x00'
    def dbl(self, v): self.data += struct.pack('>d', v)

    def string(self, s):
        if s is None:
            self.u32(0xffffffff)
            return
        encoded = s.encode('utf-16-be')
        self.u32(len(encoded))
        self.data += encoded

    def bytes(self, b):
        self.u32(len(b))
        self.data += b

    def rgba(self, r, g, b, a):
        for c in (r, g, b, a):
            self.i32(c)

    def qcolor(self, r, g, b, a):
        self.data += b'\x01'
        for c in (a, r, g, b, 0):
            self.data += struct.pack('>H', c * 257)


def keyframe(s, version, k):
    x, y, invalid, width, angle, alpha = k
    for v in (x, y, x - 1, y - 1, x + 1, y + 1):
        s.dbl(v)
    if version >= 3:
        s.bool(invalid)
    if version >= 5:
        s.dbl(width)
    if version >= 9:
        s.dbl(angle)
        s.dbl(alpha)


def pen(s, version):
    s.dbl(2.5)
    s.rgba(1, 2, 3, 128)
    s.string('brush')
    s.dbl(15.0)
    s.bool(True)
    s.dbl(3.0)
    s.dbl(2.0)
    s.dbl(1.0)
    if version >= 8:
        s.bool(True)
        s.bool(False)


def vertex(s, version, x, y, with_pen, frames):
    s.dbl(x)
    s.dbl(y)
    s.bool(False)
    s.rgba(40, 50, 60, 255)
    s.bool(False)
    s.bool(with_pen)
    if with_pen:
        pen(s, version)
    if version >= 12:
        s.bool(False)
        s.i32(0)
    s.i64(len(frames))
    if version >= 14:
        inner = Stream()
        for k in frames:
            keyframe(inner, version, k)
        raw = bytes(inner.data)
        s.bytes(struct.pack('>I', len(raw)) + zlib.compress(raw, 1))
    else:
        for k in frames:
            keyframe(s, version, k)


def object_header(s, version, index, kind, closed, opaque, handle=None):
    s.bool(True)
    s.i32(index)
    s.i32(kind)
    s.bool(closed)
    s.bool(opaque)
    s.bool(True)
    s.rgba(10, 20, 30, 255)
    s.rgba(40, 50, 60, 255)
    if version >= 10:
        s.i32(1)
    s.bool(handle is not None)
    if handle is not None:
        s.i32(handle[0])
        s.i32(handle[1])


def document(version, bad_links=False):
    s = Stream()
    s.i64(1)
    s.string('brush')
    s.string(png_2x2().hex())
    s.bool(False)

    s.i64(3)
    object_header(s, version, 0, 100, True, True)
    s.i64(3)
    for i in range(3):
        frames = [(100.0 + i * 10 + f, 200.0 + f, False, 1.0 + f, 5.0 * f, 0.5) for f in range(3)]
        vertex(s, version, 100.0 + i * 10, 200.0, True, frames)
    s.i64(2 if bad_links else 1)
    s.i32(1)
    if bad_links:
        s.i32(42)

    object_header(s, version, 1, 101, False, True)
    s.i64(1)
    vertex(s, version, 105.0, 205.0, True, [(105.0, 205.0, False, 2.0, 0.0, 1.0)])
    s.i64(0)

    object_header(s, version, 2, 1001, False, True, handle=(7, 1) if bad_links else (0, 1))
    s.i64(2)
    vertex(s, version, 90.0, 190.0, False, [(90.0, 190.0, False, 1.0, 0.0, 1.0)])
    vertex(s, version, 130.0, 210.0, False, [(130.0, 210.0, False, 1.0, 0.0, 1.0)])
    s.i64(0)

    s.i64(2)
    s.string('G1')
    s.bool(False)
    s.i64(3 if bad_links else 2)
    s.i32(0); s.i32(0)
    s.i32(2); s.i32(0)
    if bad_links:
        s.i32(0); s.i32(9)
    s.string('G2')
    s.bool(True)
    s.i64(1)
    s.i32(0); s.i32(1)

    if version >= 13:
        s.i64(1)
        s.i32(1); s.bool(True)
        s.i64(1)
        s.i32(0); s.bool(False)
        s.i64(0)

    s.i32(800)
    s.i32(600)
    s.rgba(200, 100, 50, 255)
    s.string('/tmp/target.png')
    s.bool(True)
    if version >= 21:
        s.bool(True)
    if version >= 22:
        s.dbl(2.0)
    if version >= 21:
        s.qcolor(1, 2, 3, 4)
        s.dbl(2.0)
        s.i32(25)
        s.i32(30)
    s.bool(True); s.dbl(1.5)
    s.bool(True); s.dbl(1.25); s.dbl(0.75)
    s.i64(0); s.i64(48); s.i64(24)
    if version >= 2:
        s.string('seq'); s.string('/tmp/seq')
    if version >= 6:
        s.string('/tmp/sheet.png'); s.i32(3); s.i32(1)
    if version >= 7:
        s.i32(2)
        s.i64(0)
        if version >= 17:
            s.i32(1)
        s.i64(10)
        if version >= 17:
            s.i32(0)
    if version >= 15:
        s.i32(0)
    if version >= 16:
        s.string('/tmp/movie.avi'); s.i32(1); s.i32(90); s.i32(44100); s.i32(32); s.bool(True)
    if version >= 19:
        s.i32(2)
        s.string('Default'); s.i32(1); s.i32(-1); s.i64(0); s.i32(1)
        s.string('Arm'); s.i32(1); s.i32(5 if bad_links else 0); s.i64(5); s.i32(2)
    if version >= 20:
        s.bool(True); s.dbl(0.8); s.dbl(4.0); s.dbl(0.25)

    marker = ('VEL' + (str(version) if version > 1 else '')).encode('ascii').ljust(5, b'\x00')
    return marker + bytes(s.data)


def point(x, y, frames, **extra):
    p = {'x': x, 'y': y, 'k': False, 'foreground_r': 5, 'foreground_g': 6, 'foreground_b': 7, 'foreground_a': 255,
         'pen_w': 3.0, 'pen_r': 9, 'pen_g': 8, 'pen_b': 7, 'pen_a': 128, 'pen_t': 'brush', 'pen_angle': 30.0,
         'pen_applycolor': True, 'pen_s': 6.0, 'pen_n': 2, 'pen_pn': 0,
         'keyframes': [{'x': x + f, 'y': y + f, 'cp1x': 0, 'cp1y': 0, 'cp2x': 0, 'cp2y': 0} for f in range(frames)]}
    p.update(extra)
    return p


def legacy(version):
    """A legacy text document: a pen object with a brush on it, the brush
    (stored opaque), and its control-point handle (a stored handle object in
    version 102, per-point control points before), a second frame that is
    never read, and a group with one member that points nowhere."""
    editable = {} if version == 102 else {'isControlPointsEditables': True, 'cp1x': 1, 'cp1y': 2, 'cp2x': 3,
                                           'cp2y': 4}
    pen_object = {'obj_index': 0, 'obj_kind': 100, 'obj_closed': True, 'obj_opaque': True,
                  'obj_brushcorrection': True, 'obj_fill_r': 1, 'obj_fill_g': 2, 'obj_fill_b': 3, 'obj_fill_a': 200,
                  'obj_brushes': [{'brush_index': 1}],
                  'obj_points': [point(10, 20, 3), point(30, 40, 3, **editable), point(50, 20, 3)]}
    brush = {'obj_index': 1, 'obj_kind': 101, 'obj_opaque': True, 'obj_points': [point(12, 22, 3)]}
    objects = [pen_object, brush]
    if version == 102:
        objects.append({'obj_index': 2, 'obj_kind': 1001, 'obj_join_parent_index': 0, 'obj_join_vertex_index': 1,
                        'obj_points': [point(25, 35, 1), point(35, 45, 1)]})
    root = {'drawn_version': version, 'drawn_width': 640, 'drawn_height': 480, 'drawn_target_path': '/tmp/x.png',
            'drawn_color_r': 10, 'drawn_color_g': 20, 'drawn_color_b': 30, 'drawn_color_a': 255,
            'drawn_effects_saturation_on': True, 'drawn_effects_saturation_value': 0.5,
            'texture_data': [{'name': 'brush', 'regularColor': False, 'data': png_2x2().hex()}],
            'frames_data': [{'frame_index': 0, 'objs_data': objects},
                            {'frame_index': 1, 'objs_data': [pen_object]}],
            'groups_data': [{'name': 'Head', 'locked': True,
                             'data': [{'ptIndex': 0, 'objIndex': 0}, {'ptIndex': 2, 'objIndex': 0},
                                      {'ptIndex': 0, 'objIndex': 9}]}],
            'drawn_frame_start': 2, 'drawn_frame_end': 40, 'drawn_frame_rate': 12}
    return json.dumps(root, indent=1).encode('utf-8')


if __name__ == '__main__':
    with open('doc_bad_links.vel', 'wb') as f:
        f.write(document(22, bad_links=True))
    for version in (101, 102):
        with open('legacy_v%d.vel' % version, 'wb') as f:
            f.write(legacy(version))
    for version in (1, 8, 10, 11, 13, 14, 18, 19, 21, 22):
        with open('doc_v%d.vel' % version, 'wb') as f:
            f.write(document(version))
