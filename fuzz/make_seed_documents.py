#!/usr/bin/env python3
"""Writes the larger seeds of the document fuzzers, so that they start from
documents with many objects instead of only the small test fixtures:

  corpus/binary/many_objects_v22.vel   48 objects (pen objects with brushes
                                       on them, control-point handles), 6
                                       groups nested in a tree, 3 tracks,
                                       keyframes over 30 frames
  corpus/binary/many_objects_v13.vel   the same drawing in format 13, whose
                                       keyframes are stored uncompressed
  corpus/binary/keyframes_over_budget_v22.vel
                                       a well-formed document of 3 vertices
                                       declaring 1,000,000 keyframes each:
                                       more than the fuzzers' keyframe budget
                                       allows, in 210 KB
  corpus/text/many_objects_v102.vel    48 objects as a legacy text document
  corpus/binary/objects_300_v22.vel    300 objects on one frame

Run it from this folder: python3 make_seed_documents.py
With --large FOLDER it writes documents of 1,500 and 2,500 objects and a
text document of 400 into FOLDER/<kind>/ instead (scripts/fuzz.sh makes
them; they are not committed).
"""
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'data'))
from make_document_fixtures import Stream, object_header, png_2x2, point, vertex  # noqa: E402

OBJECTS = 48
FRAMES = 30


def header_and_tail(s, version, group_count, track_count, frames=None):
    """Groups are written by the caller; this writes the groups tree and
    everything after it."""
    if version >= 13:
        # Groups 0 .. n-1: every second group holds the next one.
        s.i64(group_count // 2)
        for g in range(0, group_count - 1, 2):
            s.i32(g); s.bool(True)
            s.i64(1)
            s.i32(g + 1); s.bool(False)
            s.i64(0)
    s.i32(1280)
    s.i32(720)
    s.rgba(250, 250, 240, 255)
    s.string('/tmp/target.png')
    s.bool(False)
    if version >= 21:
        s.bool(True)
    if version >= 22:
        s.dbl(2.0)
    if version >= 21:
        s.qcolor(0, 0, 100, 70)
        s.dbl(1.0)
        s.i32(50)
        s.i32(50)
    s.bool(False); s.dbl(1.0)
    s.bool(False); s.dbl(1.0); s.dbl(1.0)
    s.i64(0); s.i64((frames or FRAMES) - 1); s.i64(24)
    s.string('seq'); s.string('/tmp/seq')
    if version >= 6:
        s.string('/tmp/sheet.png'); s.i32(4); s.i32(0)
    if version >= 7:
        s.i32(3)
        for frame in (0, 20, 40):
            s.i64(frame)
            if version >= 17:
                s.i32(frame // 20)
    if version >= 15:
        s.i32(0)
    if version >= 16:
        s.string('/tmp/movie.avi'); s.i32(2); s.i32(100); s.i32(48000); s.i32(16); s.bool(False)
    if version >= 19:
        s.i32(track_count)
        for t in range(track_count):
            s.string('Default' if t == 0 else 'Track %d' % t)
            s.i32(2)
            s.i32(t - 1)
            s.i64(0); s.i32(0)
            s.i64(10 + t); s.i32(1)
    if version >= 20:
        s.bool(False); s.dbl(0.9); s.dbl(3.0); s.dbl(0.5)


def many_objects(version, objects=OBJECTS, frames=FRAMES):
    s = Stream()
    s.i64(1)
    s.string('brush')
    s.string(png_2x2().hex())
    s.bool(False)

    # Objects come in threes: a pen object, a brush painting on it and a
    # handle driving the pen object's second vertex.
    s.i64(objects)
    vertex_counts = []
    for index in range(objects):
        role = index % 3
        base = 40.0 * (index // 3)
        if role == 0:
            object_header(s, version, index, 100, index % 2 == 0, True)
            count = 4 + index % 5
            s.i64(count)
            for i in range(count):
                keys = [(base + 10 * i + f, 100.0 + 7 * i - f, f % 17 == 16, 1.0 + f % 4, 3.0 * f, 0.25 + (f % 3) / 4)
                          for f in range(frames)]
                vertex(s, version, base + 10 * i, 100.0 + 7 * i, True, keys)
            s.i64(1)
            s.i32(index + 1)
        elif role == 1:
            object_header(s, version, index, 101, False, False)
            count = 2 + index % 3
            s.i64(count)
            for i in range(count):
                keys = [(base + 5 + i, 105.0 + f, False, 2.0, 0.0, 1.0) for f in range(frames)]
                vertex(s, version, base + 5 + i, 105.0, True, keys)
            s.i64(0)
        else:
            object_header(s, version, index, 1001, False, True, handle=(index - 2, 1))
            s.i64(2)
            vertex(s, version, base + 5, 90.0, False, [(base + 5, 90.0, False, 1.0, 0.0, 1.0)])
            vertex(s, version, base + 15, 110.0, False, [(base + 15, 110.0, False, 1.0, 0.0, 1.0)])
            s.i64(0)
        vertex_counts.append(count if role != 2 else 2)

    groups = 6
    s.i64(groups)
    for g in range(groups):
        s.string('Group %d' % g)
        s.bool(g == 3)
        members = [(i, 3 * g) for i in range(min(3, vertex_counts[3 * g]))]
        s.i64(len(members))
        for vertex_index, object_index in members:
            s.i32(vertex_index)
            s.i32(object_index)
    header_and_tail(s, version, groups, 3, frames)
    return ('VEL%d' % version).encode('ascii') + bytes(s.data)


def keyframes_over_budget():
    s = Stream()
    s.i64(0)
    s.i64(1)
    object_header(s, 22, 0, 100, True, True)
    s.i64(3)
    # Keyframes of zeros: the 73 MB of each vertex pack into 71 KB.
    raw = bytes(73 * 1000000)
    block = struct.pack('>I', len(raw)) + zlib.compress(raw, 9)
    for i in range(3):
        s.dbl(10.0 * i); s.dbl(0.0); s.bool(False)
        s.rgba(0, 0, 0, 255)
        s.bool(False); s.bool(False)
        s.bool(False); s.i32(0)
        s.i64(1000000)
        s.bytes(block)
    s.i64(0)
    s.i64(0)
    header_and_tail(s, 22, 0, 1)
    return b'VEL22' + bytes(s.data)


def many_objects_text(count=OBJECTS):
    objects = []
    for index in range(count):
        if index % 2 == 0:
            objects.append({'obj_index': index, 'obj_kind': 100, 'obj_closed': True, 'obj_opaque': True,
                            'obj_fill_r': index, 'obj_fill_g': 2, 'obj_fill_b': 3, 'obj_fill_a': 200,
                            'obj_brushes': [{'brush_index': index + 1}],
                            'obj_points': [point(10 * index + 5 * i, 20 + 3 * i, 12) for i in range(5)]})
        else:
            objects.append({'obj_index': index, 'obj_kind': 101, 'obj_opaque': False,
                            'obj_points': [point(10 * index, 22, 12), point(10 * index + 4, 26, 12)]})
    root = {'drawn_version': 102, 'drawn_width': 1280, 'drawn_height': 720,
            'drawn_color_r': 250, 'drawn_color_g': 250, 'drawn_color_b': 240, 'drawn_color_a': 255,
            'texture_data': [{'name': 'brush', 'regularColor': False, 'data': png_2x2().hex()}],
            'frames_data': [{'frame_index': 0, 'objs_data': objects}],
            'groups_data': [{'name': 'Group %d' % g, 'locked': g == 1,
                             'data': [{'ptIndex': i, 'objIndex': 2 * g} for i in range(3)]} for g in range(6)],
            'drawn_frame_start': 0, 'drawn_frame_end': 11, 'drawn_frame_rate': 12}
    return json.dumps(root).encode('utf-8')


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) == 3 and sys.argv[1] == '--large':
        # The larger documents scripts/fuzz.sh makes (not committed).
        folder = sys.argv[2]
        outputs = {
            'binary/objects_2500_v22.vel': many_objects(22, 2500, 1),
            'binary/objects_1500_v13.vel': many_objects(13, 1500, 1),
            'text/objects_400_v102.vel': many_objects_text(400),
        }
    else:
        folder = os.path.join(here, 'corpus')
        outputs = {
            'binary/many_objects_v22.vel': many_objects(22),
            'binary/many_objects_v13.vel': many_objects(13),
            'binary/objects_300_v22.vel': many_objects(22, 300, 1),
            'binary/keyframes_over_budget_v22.vel': keyframes_over_budget(),
            'text/many_objects_v102.vel': many_objects_text(),
        }
    for name, data in outputs.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
