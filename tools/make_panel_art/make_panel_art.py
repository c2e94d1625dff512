#!/usr/bin/env python3
"""Writes the drawings of the buildings and of the gameplay screen's panels: each building's look on
the level's map and its icons in the information block, the build lists and the shop (summer and
snowy), the locked build-list and feature pictures, and the faces of the panel's buttons. The drawings are committed as data and rendered when the game is
built, like every other drawing: run this after changing it and commit what it writes.

    tools/make_panel_art/make_panel_art.py [ASSETS_DIR]

Every building is drawn once, in a 64x64 scene with its ground line at y = 52, by a small function
below; the map's look, the icons and the locked pictures place that scene in their own frames, so
that every icon shows the very building the player builds. A locked picture draws the scene in
greys, so that the player reads it as not yet available.

The map shows the scene twice as large over a building place of 140x56, whose templates put the
look's 128x90 frame at (6, -34): so that a building fills its place, each drawing spans at least 43
of the scene's 64 columns about its middle (x = 32), keeps within x 5 to 64 (the place's labels
stand left of it) and below y 8 (the street above the place), and each level of a chain is wider or
taller than the one below.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The board style of the menus: wood, cream paper, teal buttons, brown ink, gold.
WOOD_TOP, WOOD_BOTTOM, WOOD_EDGE = '#d9a66a', '#b97f45', '#7a4f26'
PAPER, PAPER_EDGE, PAPER_RULE = '#fff4dc', '#c9935a', '#e2b981'
TEAL_TOP, TEAL_BOTTOM, TEAL_EDGE = '#5cc8b8', '#2a9d8f', '#1d6f66'
AMBER_TOP, AMBER_BOTTOM, AMBER_EDGE = '#ffd57a', '#e9a93a', '#8a5a1b'
INK = '#5a3a1e'
GOLD, GOLD_EDGE = '#f2c14e', '#8a6d3b'


class Pen:
    """Colours and weather of one drawing: grey for locked pictures, snow for winter levels."""

    def __init__(self, grey=False, snow=False):
        self.grey = grey
        self.snow = snow

    def c(self, colour):
        if not self.grey or not colour.startswith('#'):
            return colour
        r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
        y = int(0.3 * r + 0.59 * g + 0.11 * b)
        # Lifted and narrowed a little, so that a locked picture stays soft on the paper.
        y = int(70 + y * 0.7)
        return '#%02x%02x%02x' % (y, y, y)

    def rect(self, x, y, w, h, fill, stroke=None, sw=1.5, rx=0, extra=''):
        s = '<rect x="%g" y="%g" width="%g" height="%g"' % (x, y, w, h)
        if rx:
            s += ' rx="%g"' % rx
        s += ' fill="%s"' % self.c(fill)
        if stroke:
            s += ' stroke="%s" stroke-width="%g"' % (self.c(stroke), sw)
        return s + extra + '/>'

    def path(self, d, fill, stroke=None, sw=1.5, extra=''):
        s = '<path d="%s" fill="%s"' % (d, self.c(fill) if fill != 'none' else 'none')
        if stroke:
            s += ' stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (
                self.c(stroke), sw)
        return s + extra + '/>'

    def circle(self, cx, cy, r, fill, stroke=None, sw=1.5, extra=''):
        s = '<circle cx="%g" cy="%g" r="%g" fill="%s"' % (cx, cy, r, self.c(fill) if fill != 'none' else 'none')
        if stroke:
            s += ' stroke="%s" stroke-width="%g"' % (self.c(stroke), sw)
        return s + extra + '/>'

    def ellipse(self, cx, cy, rx, ry, fill, stroke=None, sw=1.5, extra=''):
        s = '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"' % (cx, cy, rx, ry, self.c(fill))
        if stroke:
            s += ' stroke="%s" stroke-width="%g"' % (self.c(stroke), sw)
        return s + extra + '/>'

    def cap(self, points, width=2.6):
        """Snow lying along a roof edge; nothing in summer."""
        if not self.snow:
            return ''
        d = 'M' + ' L'.join('%g %g' % p for p in points)
        return ('<path d="%s" fill="none" stroke="#ffffff" stroke-width="%g" stroke-linecap="round" '
                'stroke-linejoin="round"/>' % (d, width))

    def windows(self, x0, y0, cols, rows, dx, dy, w=4, h=4, lit='#fbe7a1', frame='#6b4a2b'):
        out = []
        for r in range(rows):
            for k in range(cols):
                out.append(self.rect(x0 + k * dx, y0 + r * dy, w, h, lit, frame, 0.6))
        return ''.join(out)


GROUND = 52


# ---------------------------------------------------------------------------------------------
# Buildings, in the 64x64 scene

def camping(p, level):
    """The Rosehip chain: a rose-walled inn under a red roof with a rose on its sign; each level adds a
    floor and a little more width, the grand one a rose arbour at its corner."""
    floors = level
    fh = 9
    w = 26 + 6 * level
    x = 31 - w / 2
    top = GROUND - fh * floors - 4
    out = p.rect(x, top, w, GROUND - top, '#f6d3c8', '#8a4b3e', 1.4)
    # Half-timbering between the floors.
    for k in range(1, floors):
        out += p.rect(x, top + fh * k + 1, w, 1.4, '#8a4b3e')
    out += p.path('M%g %g L32 %g L%g %g Z' % (x - 3, top + 1, top - 11, x + w + 3, top + 1), '#8c3b2e', '#5e241b',
                  1.4)
    out += p.rect(x + w - 10, top - 8, 4, 6, '#9b6b4a', '#6b4a2b', 0.8)
    for k in range(floors):
        y = top + 3.5 + fh * k
        if k == floors - 1:
            out += p.windows(x + 4, y, 1, 1, 0, 0, 6, 5) + p.windows(x + w - 10, y, 1, 1, 0, 0, 6, 5)
        else:
            out += p.windows(x + 4, y, int((w - 8) // 9) + 1, 1, 9, 0, 6, 5)
    out += p.rect(29, GROUND - 10, 6, 10, '#5b3a1e')
    # The sign: a rose on a round board hanging from a bracket.
    out += p.path('M%g %g l6 0' % (x + w, top + 5), 'none', '#6b4a2b', 1.2)
    out += p.circle(x + w + 5, top + 10.5, 4, PAPER, '#8a6d3b', 0.8)
    out += p.circle(x + w + 5, top + 10.5, 2, '#d6456b')
    out += p.cap([(x - 2, top + 0.5), (32, top - 10.5), (x + w + 2, top + 0.5)])
    out += p.cap([(x + w - 10, top - 8), (x + w - 6, top - 8)], 2)
    if level >= 3:
        # A rose arbour in front of the corner.
        out += p.path('M7 %g L7 36 Q12 29 17 36 L17 %g' % (GROUND, GROUND), 'none', '#6b4a2b', 1.4)
        if not p.snow:
            for cx, cy in ((8, 38), (12, 33), (16, 38), (7.5, 44), (16.5, 45)):
                out += p.circle(cx, cy, 1.8, '#e07a9b', '#a3445f', 0.5)
        out += p.cap([(7, 36), (12, 31.5), (17, 36)], 2)
    return out


def hostel(p, level):
    floors = level + 1
    fh = 7
    w = 38 + 3 * level
    x = 32 - w / 2
    top = GROUND - floors * fh - 2
    out = p.rect(x, top, w, GROUND - top, '#7fb7be', '#3f6f74', 1.4)
    out += p.rect(x - 2, top - 3, w + 4, 4, '#3f6f74')
    out += p.windows(x + 3, top + 3, (w - 4) // 7, floors - 1, 7, fh, 4, 4)
    out += p.rect(28.5, GROUND - 8, 7, 8, '#5b3a1e')
    # The sign board on the roof.
    out += p.rect(22, top - 11, 20, 7, '#e9c46a', '#9b6b1f', 1)
    out += p.path('M26 %g L26 %g M38 %g L38 %g' % (top - 4, top - 3, top - 4, top - 3), 'none', '#6b4a2b', 1)
    out += p.cap([(x - 2, top - 3), (x + w + 2, top - 3)], 2.4)
    if level >= 3:
        # A bicycle rack beside the door.
        out += p.path('M%g %g a3 3 0 1 0 0.1 0 M%g %g a3 3 0 1 0 0.1 0' % (x + 3, GROUND - 3, x + 9, GROUND - 3),
                      'none', '#3d3d3d', 1)
    return out


def guest_house(p, level):
    out = ''
    if level >= 3:
        # A side wing.
        out += p.rect(48, 36, 12, 16, '#f1dcb5', '#8a6d3b', 1.2)
        out += p.path('M46 37 L54 29 L62 37 Z', '#a34a3a', '#6e2a20', 1.2)
        out += p.rect(51, 41, 6, 5, '#fbe7a1', '#6b4a2b', 0.6)
        out += p.cap([(47, 36.5), (54, 29.5), (61, 36.5)])
    body_top = 34 if level == 1 else 26
    out += p.rect(12, body_top, 40, GROUND - body_top, '#f1dcb5', '#8a6d3b', 1.4)
    roof = body_top - 14
    out += p.rect(41, roof + 3, 4, 9, '#9b6b4a', '#6b4a2b', 0.8)
    out += p.path('M8 %g L32 %g L56 %g Z' % (body_top + 1, roof, body_top + 1), '#8c3b2e', '#5e241b', 1.4)
    out += p.rect(28, GROUND - 11, 8, 11, '#5b3a1e')
    out += p.windows(16, GROUND - 10, 1, 1, 0, 0, 6, 5)
    out += p.windows(42, GROUND - 10, 1, 1, 0, 0, 6, 5)
    if level >= 2:
        out += p.windows(17, body_top + 4, 3, 1, 12, 0, 6, 5)
    out += p.circle(32, roof + 8, 2.5, '#fbe7a1', '#6b4a2b', 0.6)
    out += p.cap([(11, body_top - 1), (32, roof + 0.5), (53, body_top - 1)])
    out += p.cap([(41, roof + 3), (45, roof + 3)], 2)
    # Flower boxes.
    out += p.path('M16 %g h6 M42 %g h6' % (GROUND - 4.2, GROUND - 4.2), 'none', '#e76f51', 1.6) if not p.snow else ''
    return out


def business_hotel(p, level):
    floors = level + 1
    fh = 7.5
    w = 40 + 4 * level
    x = 32 - w / 2
    top = GROUND - floors * fh - 4
    out = p.rect(x, top, w, GROUND - top, '#5a7d9a', '#2f4a60', 1.4)
    cols = int((w - 4) // 6)
    out += p.windows(x + 2.5, top + 3, cols, floors, 6, fh, 4, 5, '#bfe3f2', '#2f4a60')
    out += p.rect(27, GROUND - 7, 10, 7, '#9fd3e6', '#2f4a60', 1)
    out += p.rect(x + 2, top - 3, w - 4, 3, '#2f4a60')
    out += p.path('M%g %g L%g %g' % (x + w - 6, top - 3, x + w - 6, top - 8), 'none', '#2f4a60', 1.2)
    out += p.circle(x + w - 6, top - 8, 1.3, '#e76f51')
    out += p.cap([(x + 2, top - 3), (x + w - 2, top - 3)], 2.4)
    return out


def hotel_n5(p, level):
    floors = level + 1
    fh = 6
    w = 36 + 4 * level
    x = 32 - w / 2
    top = GROUND - floors * fh - 5
    out = p.rect(x, top, w, GROUND - top, '#efe2c4', '#8a6d3b', 1.4)
    # Mansard roof with a golden star on its crest.
    out += p.path('M%g %g L%g %g L%g %g L%g %g Z' % (x - 2, top, x + 4, top - 6.5, x + w - 4, top - 6.5, x + w + 2,
                                                     top), '#4a5d73', '#2e3b4a', 1.2)
    out += p.windows(x + 8, top - 5, int((w - 12) // 8), 1, 8, 0, 3, 3.5, '#fbe7a1', '#2e3b4a')
    out += p.windows(x + 3, top + 2.5, int((w - 4) // 6), floors - 1, 6, fh, 3.5, 3.5)
    out += p.rect(x, GROUND - 12, w, 1.5, '#c9a227')
    for k in range(4):
        out += p.rect(24 + k * 5, GROUND - 10, 2, 10, '#fbf4ea', '#8a6d3b', 0.6)
    out += p.rect(28, GROUND - 8, 8, 8, '#7a2e1e')
    out += p.path('M32 %g l1.5 3 l3.3 0.3 l-2.5 2 l0.8 3.3 l-3.1 -1.9 l-3.1 1.9 l0.8 -3.3 l-2.5 -2 l3.3 -0.3 Z'
                  % (top - 14.5), GOLD, GOLD_EDGE, 0.7)
    out += p.cap([(x + 3, top - 6.5), (x + w - 3, top - 6.5)], 2.4)
    return out


def hotel_n6(p, level):
    floors = level + 1
    w = 24 + 3 * level
    x = 32 - w / 2
    top = GROUND - floors * 7 - 2
    # Low wings on both sides.
    out = p.rect(6, GROUND - 14, 52, 14, '#e8d5b7', '#8a6d3b', 1.2)
    out += p.windows(9, GROUND - 11, 2, 1, 6, 0, 3.5, 4) + p.windows(46, GROUND - 11, 2, 1, 6, 0, 3.5, 4)
    out += p.cap([(7, GROUND - 14), (57, GROUND - 14)], 2.2)
    out += p.rect(x, top, w, GROUND - top, '#e8d5b7', '#8a6d3b', 1.4)
    out += p.windows(x + 3, top + 3, int((w - 4) // 6), floors - 1, 6, 7, 3.5, 4.5)
    for k in range(floors):
        out += p.rect(x, top + 7 * k + 0.5, w, 1, '#c9a227')
    # Golden dome and spire.
    out += p.path('M%g %g A%g 7 0 0 1 %g %g Z' % (x + 3, top, w / 2 - 3, x + w - 3, top), GOLD, GOLD_EDGE, 1)
    out += p.path('M32 %g L32 %g' % (top - 7, top - 12.5), 'none', GOLD_EDGE, 1.2)
    out += p.rect(28, GROUND - 9, 8, 9, '#7a2e1e')
    out += p.cap([(x + 5, top - 3), (32, top - 7), (x + w - 5, top - 3)], 2.2)
    return out


def cafe(p):
    out = p.ellipse(32, GROUND - 2, 25, 3.5, '#e0cda8', '#b89b6e', 1)
    out += p.ellipse(32, GROUND - 5, 14, 5, '#9b8e7e', '#6e6458', 1.2)
    out += p.ellipse(32, GROUND - 6, 11, 3.2, '#dfeff7' if p.snow else '#7ab8d9')
    out += p.rect(30, GROUND - 17, 4, 11, '#b8ad9c', '#6e6458', 1)
    out += p.ellipse(32, GROUND - 17, 6, 2, '#9b8e7e', '#6e6458', 1)
    if not p.snow:
        out += p.path('M32 %g q-6 -8 -10 4 M32 %g q6 -8 10 4 M32 %g l0 -7' % (GROUND - 19, GROUND - 19, GROUND - 19),
                      'none', '#7ab8d9', 1.6)
    else:
        out += p.path('M32 %g l0 -4' % (GROUND - 19), 'none', '#dfeff7', 2)
    for cx, stripe in ((14.5, '#e76f51'), (49.5, '#2a9d8f')):
        out += p.path('M%g %g L%g %g' % (cx, GROUND - 2, cx, GROUND - 20), 'none', '#6b4a2b', 1.2)
        out += p.path('M%g %g Q%g %g %g %g Z' % (cx - 9, GROUND - 18, cx, GROUND - 30, cx + 9, GROUND - 18),
                      stripe, '#5b3a1e', 1)
        out += p.path('M%g %g L%g %g' % (cx, GROUND - 24, cx, GROUND - 18), 'none', '#fff4dc', 2)
        out += p.rect(cx - 5, GROUND - 8, 10, 2, '#8a6d3b')
        out += p.cap([(cx - 8, GROUND - 19), (cx, GROUND - 24), (cx + 8, GROUND - 19)], 2)
    return out


def city_mall(p):
    """The Ferris wheel: a rim on two legs, spokes and coloured gondolas, a ticket booth below."""
    cx, cy, r = 30, 28.5, 19
    out = p.path('M%g %g L%g %g M%g %g L%g %g' % (cx, cy, cx - 12, GROUND, cx, cy, cx + 12, GROUND), 'none',
                 '#5b6b8c', 2.4)
    out += p.circle(cx, cy, r, 'none', '#5b6b8c', 2)
    out += p.circle(cx, cy, r - 5, 'none', '#8fa3c4', 1)
    colours = ['#e76f51', '#f2c14e', '#2a9d8f', '#4a7fd6']
    for k in range(8):
        a = k * math.pi / 4
        out += p.path('M%g %g L%g %g' % (cx, cy, cx + r * math.cos(a), cy + r * math.sin(a)), 'none', '#8fa3c4', 0.9)
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        gx, gy = cx + r * math.cos(a), cy + r * math.sin(a)
        out += p.rect(gx - 3, gy - 1, 6, 5, colours[k % 4], '#3d3d3d', 0.6, 1.5)
        out += p.cap([(gx - 3, gy - 1), (gx + 3, gy - 1)], 1.6)
    out += p.circle(cx, cy, 3, '#f2c14e', '#8a6d3b', 1)
    # The ticket booth.
    out += p.rect(45, GROUND - 11, 12, 11, '#f3e2c7', '#8a6d3b', 1)
    out += p.path('M43 %g L51 %g L59 %g Z' % (GROUND - 10, GROUND - 16, GROUND - 10), '#e76f51', '#8c3b2e', 1)
    out += p.rect(48, GROUND - 8, 6, 4, '#9fd3e6', '#5b6f7a', 0.6)
    out += p.cap([(44, GROUND - 10.5), (51, GROUND - 15.5), (58, GROUND - 10.5)], 2)
    return out


def aqua_park(p):
    pool = '#dfeff7' if p.snow else '#4fb3d9'
    out = p.rect(6, GROUND - 10, 40, 10, pool, '#2f7e9a', 1.2, 4)
    if not p.snow:
        out += p.path('M11 %g q4 -3 8 0 t8 0 t8 0' % (GROUND - 5), 'none', '#bfe8f6', 1.2)
    # The slide tower and its tube.
    out += p.path('M44 %g L44 20 M56 %g L56 20' % (GROUND, GROUND), 'none', '#8c3b2e', 2)
    out += p.rect(41, 17, 18, 4, '#e76f51', '#8c3b2e', 1)
    out += p.path('M44 21 C22 22 52 35 31 37 C16 38 23 45 17 %g' % (GROUND - 8), 'none', '#f4a261', 5)
    out += p.path('M44 21 C22 22 52 35 31 37 C16 38 23 45 17 %g' % (GROUND - 8), 'none', '#fbd7a8', 1.4)
    out += p.path('M42 17 L50 9.5 L58 17 Z', '#2a9d8f', '#1d6f66', 1)
    out += p.cap([(43, 16.5), (50, 9.5), (57, 16.5)])
    return out


def statue(p):
    out = p.ellipse(32, GROUND - 1.5, 22, 3, '#7fa65a' if not p.snow else '#ffffff', '#5e8c4a', 1)
    out += p.rect(22, GROUND - 8, 20, 7, '#b8ad9c', '#6e6458', 1.2)
    out += p.rect(25, GROUND - 20, 14, 12, '#cfc6b6', '#6e6458', 1.2)
    bronze, edge = '#6e9f8a', '#3f6a5a'
    # A figure with a raised arm.
    out += p.circle(32, 16.5, 3.5, bronze, edge, 1)
    out += p.path('M28 21.5 L36 21.5 L35 32 L29 32 Z', bronze, edge, 1)
    out += p.path('M35 22.5 L40.5 14', 'none', bronze, 2.6) + p.path('M29 22.5 L25 29', 'none', bronze, 2.6)
    out += p.path('M40.5 14 L41.8 11.2', 'none', '#e9c46a', 2)
    out += p.cap([(29, 14), (35, 14)], 2) + p.cap([(25, GROUND - 20), (39, GROUND - 20)], 2.2)
    return out


def garden(p):
    lawn = '#ffffff' if p.snow else '#9cc47a'
    out = p.rect(6, GROUND - 8, 52, 8, lawn, '#5e8c4a', 1, 3)
    out += p.path('M26 %g L30 %g L34 %g L38 %g Z' % (GROUND, GROUND - 8, GROUND - 8, GROUND), '#e0cda8')
    for cx, cy, r in ((16, 27, 10), (48, 28, 9), (32, 20, 8)):
        out += p.rect(cx - 1.5, cy + r - 3, 3, GROUND - 8 - cy - r + 4, '#7a4f26')
        out += p.circle(cx, cy, r, '#6aa84f', '#3f6f2f', 1.2)
        out += p.cap([(cx - r * 0.8, cy - r * 0.55), (cx, cy - r), (cx + r * 0.8, cy - r * 0.55)], 3)
    if not p.snow:
        for k, (fx, colour) in enumerate(((10, '#e76f51'), (18, '#f2c14e'), (44, '#e07a9b'), (53, '#f2c14e'))):
            out += p.circle(fx, GROUND - 4, 1.8, colour)
    out += p.rect(7, GROUND - 12, 16, 4, '#5e8c4a', '#3f6f2f', 0.8, 2)
    out += p.rect(41, GROUND - 12, 16, 4, '#5e8c4a', '#3f6f2f', 0.8, 2)
    out += p.cap([(8, GROUND - 12), (22, GROUND - 12)], 2) + p.cap([(42, GROUND - 12), (56, GROUND - 12)], 2)
    return out


def memorial(p):
    out = p.rect(10, GROUND - 5, 44, 5, '#b8ad9c', '#6e6458', 1)
    out += p.rect(18, GROUND - 9, 28, 4, '#cfc6b6', '#6e6458', 1)
    out += p.path('M27 %g L29 14 L32 9.5 L35 14 L37 %g Z' % (GROUND - 9, GROUND - 9), '#e6e0d2', '#6e6458', 1.2)
    out += p.circle(32, 30, 4.5, 'none', '#5e8c4a', 2.2)
    out += p.path('M30 34 l-2 5 M34 34 l2 5', 'none', '#c8553d', 1.4)
    out += p.cap([(29.5, 14), (32, 10), (34.5, 14)], 2) + p.cap([(18, GROUND - 9), (46, GROUND - 9)], 2)
    return out


def truck_station(p):
    out = p.rect(8, 24, 30, GROUND - 24, '#c97b4a', '#7a4f26', 1.4)
    out += p.path('M6 25 L23 16 L40 25 Z', '#8c3b2e', '#5e241b', 1.2)
    out += p.rect(12, 33, 22, GROUND - 33, '#9aa3a8', '#5b6f7a', 1)
    for k in range(1, 5):
        out += p.path('M12 %g L34 %g' % (33 + k * 3.6, 33 + k * 3.6), 'none', '#5b6f7a', 0.6)
    out += p.cap([(7, 24.5), (23, 16), (39, 24.5)])
    # The truck.
    out += p.rect(34, 33, 16, 14, '#f2e6cf', '#7a6a55', 1.2, 1.5)
    out += p.path('M50 37 L55 37 L58 42 L58 47 L50 47 Z', TEAL_BOTTOM, TEAL_EDGE, 1.2)
    out += p.rect(51.5, 38.5, 3.5, 3, '#bfe3f2', '#2f4a60', 0.6)
    out += p.circle(39, 48, 3, '#3d3d3d') + p.circle(53, 48, 3, '#3d3d3d')
    out += p.cap([(34.5, 33), (49.5, 33)], 2.2)
    return out


def re_agency(p):
    out = p.rect(8, 28, 30, GROUND - 28, '#e9c46a', '#9b6b1f', 1.4)
    out += p.path('M5.5 29 L23 17 L40.5 29 Z', '#5a7d9a', '#2f4a60', 1.2)
    out += p.windows(11.5, 33, 2, 1, 15, 0, 8, 6)
    out += p.rect(19, GROUND - 11, 8, 11, '#5b3a1e')
    out += p.cap([(6.5, 28.5), (23, 17), (39.5, 28.5)])
    # The sign board with a little house and a key.
    out += p.path('M48 %g L48 14' % GROUND, 'none', '#6b4a2b', 1.6)
    out += p.path('M48 17 L54 17', 'none', '#6b4a2b', 1.4)
    out += p.rect(41, 19, 17, 14, PAPER, '#8a6d3b', 1.2)
    out += p.path('M45 30 L45 25 L49.5 21 L54 25 L54 30 Z', '#c8553d', '#7a2e1e', 0.8)
    out += p.circle(49.5, 27.5, 1.2, PAPER)
    out += p.cap([(41, 19), (58, 19)], 2)
    return out


def pr_agency(p):
    # A music hall: a dome over a row of columns on steps, arched doors between them, and a marquee
    # with two notes on the dome, so that it reads as no hotel (no rows of windows, no roof sign).
    out = p.path('M10 30 A22 19 0 0 1 54 30 Z', '#6fa8bd', '#2f5b6b', 1.4)
    for k in range(1, 4):
        out += p.path('M32 11 Q%g 20 %g 30' % (32 + (k - 2) * 9, 32 + (k - 2) * 16), 'none', '#4d8599', 0.8)
    out += p.circle(32, 10, 1.8, GOLD, GOLD_EDGE, 0.6)
    out += p.rect(6, 29, 52, 5, '#efe2c4', '#8a6d3b', 1.2)
    out += p.rect(8, 34, 48, GROUND - 37, '#f6ecd6', '#8a6d3b', 1.2)
    for x in (15, 24, 33, 42, 51):
        out += p.path('M%g %g a3 3 0 0 1 6 0 L%g %g L%g %g Z' % (x - 5.5, GROUND - 5, x + 0.5, GROUND - 3, x - 5.5,
                      GROUND - 3), '#5b3a1e')
    for x in (10, 19, 28, 37, 46, 55):
        out += p.rect(x - 1.4, 34, 2.8, GROUND - 37, '#fffaf0', '#a08a68', 0.7)
    out += p.rect(5, GROUND - 3, 54, 3, '#d9cfb8', '#8a6d3b', 1)
    # The marquee with its notes.
    out += p.rect(20, 19, 24, 9, '#e76f51', '#8c3b2e', 1.1, 2)
    for x in (26, 35):
        out += p.ellipse(x, 25.2, 1.9, 1.4, GOLD, GOLD_EDGE, 0.5)
        out += p.path('M%g 25 L%g 20.5 L%g 22' % (x + 1.7, x + 1.7, x + 4.2), 'none', GOLD, 1.1)
    out += p.cap([(10, 30), (20, 15), (32, 11), (44, 15), (54, 30)], 2.2) + p.cap([(6, 29), (58, 29)], 2)
    return out


def building_place(p):
    soil = '#f7f9fb' if p.snow else '#c8a26b'
    out = p.path('M6 %g L14 40 L50 40 L58 %g Z' % (GROUND, GROUND), soil, '#8a6d3b', 1.2)
    if not p.snow:
        out += p.path('M16 46 h6 M30 43 h5 M40 48 h7', 'none', '#a98350', 1.2)
    for x, y in ((10, GROUND), (16, 40), (48, 40), (54, GROUND)):
        out += p.path('M%g %g L%g %g' % (x, y, x, y - 10), 'none', '#7a4f26', 1.8)
    out += p.path('M10 %g L16 30 L48 30 L54 %g' % (GROUND - 10, GROUND - 10), 'none', '#e76f51', 1,
                  extra=' stroke-dasharray="3 2"')
    out += p.path('M32 40 L32 18', 'none', '#6b4a2b', 1.2)
    out += p.path('M32 18 L42 21 L32 24 Z', '#f2c14e', '#9b6b1f', 0.6)
    return out


HOTELS = [
    ('Camping', camping), ('Hostel', hostel), ('GuestHouse', guest_house),
    ('BusinessHotel', business_hotel), ('HotelN5', hotel_n5), ('HotelN6', hotel_n6),
]
SINGLES = [
    ('Cafe', cafe), ('CityMall', city_mall), ('AquaPark', aqua_park), ('Statue', statue),
    ('Garden', garden), ('Memorial', memorial), ('TruckStation', truck_station),
    ('REAgency', re_agency), ('PRAgency', pr_agency), ('BuildingPlace', building_place),
]
# The types whose second feature the shop sells separately.
FEATURE2 = ['PRAgency', 'AquaPark', 'TruckStation', 'REAgency']


def scenes():
    """(icon name, kind, drawing function of a pen) for every building type of the game."""
    out = []
    for base, draw in HOTELS:
        for level in (1, 2, 3):
            out.append(('%s%d' % (base, level), base, (lambda d, l: lambda p: d(p, l))(draw, level)))
    for name, draw in SINGLES:
        out.append((name, name, draw))
    return out


# ---------------------------------------------------------------------------------------------
# Frames

def svg(width, height, comment, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '  <!-- %s -->\n%s</svg>\n' % (width, height, width, height, comment, body))


def scene_backdrop(p, uid):
    """The sky and the ground of a scene, clipped by its caller."""
    if p.snow:
        sky = ('#c9d8e8', '#eef3f8')
        ground = '#fbfdff'
        edge = '#c4d3e0'
    else:
        sky = ('#bfe4ee', '#f6efd6')
        ground = '#a8cf84'
        edge = '#7fa65a'
    defs = ('<defs><linearGradient id="sky%s" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
            % (uid, p.c(sky[0]), p.c(sky[1])))
    out = defs + '<rect x="0" y="0" width="64" height="64" fill="url(#sky%s)"/>' % uid
    out += p.rect(0, GROUND, 64, 12, ground)
    out += p.path('M0 %g L64 %g' % (GROUND, GROUND), 'none', edge, 1)
    if p.snow:
        for x, y, r in ((6, 8, 1.2), (18, 4, 0.9), (58, 10, 1.2), (47, 3, 0.9), (10, 22, 0.9), (56, 24, 1),
                        (28, 10, 0.8), (40, 16, 0.8)):
            out += '<circle cx="%g" cy="%g" r="%g" fill="#ffffff"/>' % (x, y, r)
    else:
        out += '<path d="M44 9 q2 -4 6 -2 q4 -3 7 1 q3 0 2 3 h-15 Z" fill="#ffffff" fill-opacity="0.85"/>'
    return out


def building_markup(p, draw):
    """The building itself, marked so that its map look and its icons can be told to show the same."""
    return '<g class="building">%s</g>' % draw(p)


def framed_scene(p, draw, x, y, size, uid):
    """A scene in a rounded window at (x, y) of the given size."""
    k = size / 64.0
    clip = ('<defs><clipPath id="win%s"><rect x="0" y="0" width="64" height="64" rx="9"/></clipPath></defs>' % uid)
    return ('<g transform="translate(%g %g) scale(%g)">%s<g clip-path="url(#win%s)">%s%s</g>'
            '<rect x="0" y="0" width="64" height="64" rx="9" fill="none" stroke="%s" stroke-width="2"/></g>\n'
            % (x, y, k, clip, uid, scene_backdrop(p, uid), building_markup(p, draw), p.c('#a8773f')))


# The map shows the scene twice as large, from just under its top (MAP_TOP) to just under its ground
# line (MAP_BOTTOM): the building fills its place's width, stands on the place's ground and rises
# above it as high as the building site's scaffold.
MAP_SCALE = 2
MAP_TOP, MAP_BOTTOM = 8, 53


def map_look(name, draw, snow):
    """The building on the level's map: the scene's building, scaled up, its frame the whole width of
    the scene; the snowy look stands on the snow ground. The place centres it, the labels around it."""
    p = Pen(snow=snow)
    return svg(64 * MAP_SCALE, (MAP_BOTTOM - MAP_TOP) * MAP_SCALE,
               'The %s look of %s on the map.' % ('snowy' if snow else 'summer', name),
               '  <g transform="scale(%g) translate(0 %g)">%s</g>\n' % (MAP_SCALE, -MAP_TOP, building_markup(p, draw)))


def place_ground():
    """The trodden ground across the foot of a built place, under its building: the shadow the
    building casts, and what the pointer finds of the place beside the building."""
    return svg(140, 28, 'The ground of a built place.',
               '  <ellipse cx="70" cy="15" rx="67" ry="11" fill="#000000" fill-opacity="0.14"/>\n')


def shop_icon(name, draw):
    """The shop's round icon of an upgrade that allows a building: that building in its scene."""
    p = Pen()
    body = '  <circle cx="32" cy="34" r="29" fill="#000000" fill-opacity="0.2"/>\n'
    body += ('  <defs><clipPath id="badge"><circle cx="32" cy="32" r="29"/></clipPath></defs>\n'
             '  <g clip-path="url(#badge)"><g transform="translate(3 3) scale(0.90625)">%s%s</g></g>\n'
             % (scene_backdrop(p, 's'), building_markup(p, draw)))
    body += '  <circle cx="32" cy="32" r="29" fill="none" stroke="%s" stroke-width="3"/>\n' % PAPER
    return svg(64, 64, 'The shop\'s icon of %s.' % name, body)


def icon(name, draw, snow):
    p = Pen(snow=snow)
    body = '  <rect x="3" y="5" width="66" height="66" rx="13" fill="#000000" fill-opacity="0.22"/>\n'
    body += '  <rect x="3" y="3" width="66" height="66" rx="13" fill="%s" stroke="%s" stroke-width="3"/>\n' % (
        PAPER, PAPER_EDGE)
    body += '  ' + framed_scene(p, draw, 7, 7, 58, 'i')
    return svg(72, 72, 'The %s icon of %s.' % ('snowy' if snow else 'summer', name), body)


def padlock(x, y, s=1.0):
    """A brass padlock centred on (x, y)."""
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<path d="M-7 -2 L-7 -8 A7 7 0 0 1 7 -8 L7 -2" fill="none" stroke="#6e6458" stroke-width="3.4"/>'
            '<rect x="-11" y="-3" width="22" height="17" rx="3.5" fill="#d9a441" stroke="#7a5418" stroke-width="2"/>'
            '<rect x="-8" y="-1" width="16" height="3" rx="1.5" fill="#ffffff" fill-opacity="0.35"/>'
            '<circle cx="0" cy="4.5" r="2.4" fill="#5b3a1e"/><path d="M0 5 L0 10" stroke="#5b3a1e" stroke-width="2"/>'
            '</g>\n' % (x, y, s))


def card(width, height, face_top, face_bottom, edge, uid):
    """A rounded board with a bevel: the face of the panel's large buttons."""
    return ('  <defs><linearGradient id="face%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient></defs>\n'
            '  <rect x="2" y="5" width="%g" height="%g" rx="12" fill="#000000" fill-opacity="0.22"/>\n'
            '  <rect x="2" y="2" width="%g" height="%g" rx="12" fill="url(#face%s)" stroke="%s" stroke-width="3"/>\n'
            '  <rect x="9" y="6" width="%g" height="6" rx="3" fill="#ffffff" fill-opacity="0.35"/>\n'
            % (uid, face_top, face_bottom, width - 4, height - 6, width - 4, height - 6, uid, edge, width - 18))


def locked_picture(name, draw):
    """A build-list item that the bought upgrades do not allow yet: the grey scene under a padlock."""
    p = Pen(grey=True)
    body = card(119, 101, '#e9e1d2', '#cfc4b0', '#8f8270', 'l')
    body += '  ' + framed_scene(p, draw, 23.5, 8, 72, 'l')
    body += '  <rect x="23.5" y="8" width="72" height="72" rx="10" fill="#3c2814" fill-opacity="0.18"/>\n'
    body += '  <rect x="14" y="84" width="91" height="8" rx="4" fill="#8f8270" fill-opacity="0.45"/>\n'
    body += '  ' + padlock(59.5, 52, 1.25)
    return svg(119, 101, 'The build-list item of %s while it is locked.' % name, body)


def feature_emblem(kind, x, y, s, pen=None):
    """The picture of a building's first (1) or second (2) feature, centred on (x, y)."""
    p = pen or Pen()
    if kind == 1:
        # A megaphone calling out.
        inner = (p.path('M-14 -5 L2 -13 L2 13 L-14 5 Z', '#e76f51', '#7a2e1e', 2)
                 + p.rect(-20, -6, 7, 12, '#f4efe4', '#7a2e1e', 2, 2)
                 + p.path('M-12 5 L-9 14 L-4 14 L-6 6', '#e9c46a', '#7a2e1e', 1.6)
                 + p.path('M7 -9 Q12 0 7 9 M12 -14 Q20 0 12 14', 'none', '#fff4dc', 2.6))
    else:
        # A burst of fireworks over a pennant.
        inner = ''
        for k in range(8):
            a = k * math.pi / 4
            inner += p.path('M%g %g L%g %g' % (4 * math.cos(a), -4 + 4 * math.sin(a), 15 * math.cos(a),
                                               -4 + 15 * math.sin(a)), 'none', '#ffd166' if k % 2 else '#fff4dc', 2.6)
        inner += p.circle(0, -4, 4, '#e76f51', '#7a2e1e', 1.4)
        inner += p.path('M-14 16 L14 16 L0 8 Z', '#2a9d8f', '#1d6f66', 1.4)
    return '<g transform="translate(%g %g) scale(%g)">%s</g>\n' % (x, y, s, inner)


def feature_lock_picture(name, draw):
    """The second feature of a type not bought yet: 60x60, shown over the slot of the locked feature
    button ("Game_U"), whose board and padlock frame it; the grey building with the feature's badge."""
    p = Pen(grey=True)
    body = '  ' + framed_scene(p, draw, 1, 1, 58, 'f')
    body += '  <circle cx="46" cy="14" r="12" fill="%s" stroke="%s" stroke-width="1.6"/>\n' % (
        p.c(TEAL_BOTTOM), p.c(TEAL_EDGE))
    body += '  ' + feature_emblem(2, 46, 15, 0.55, p)
    return svg(60, 60, 'The second feature of %s while it is locked.' % name, body)


# ---------------------------------------------------------------------------------------------
# Button faces of the panels (atlas GameMenu)

def big_face(comment, top, bottom, edge, extra=''):
    return svg(119, 101, comment, card(119, 101, top, bottom, edge, 'b') + extra)


def label_plate(colour):
    """A darker band under a large button's label (its line at y 74 to 94)."""
    return '  <rect x="8" y="75" width="103" height="18" rx="6" fill="%s" fill-opacity="0.6"/>\n' % colour


def overlay(width, height, comment, fill, opacity, stroke=None, rx=12):
    body = '  <rect x="2" y="2" width="%g" height="%g" rx="%g" fill="%s" fill-opacity="%g"' % (
        width - 4, height - 6, rx, fill, opacity)
    if stroke:
        body += ' stroke="%s" stroke-width="3"' % stroke
    return svg(width, height, comment, body + '/>\n')


def crate(p, x, y, s=14):
    return (p.rect(x, y, s, s, '#d9a66a', '#7a4f26', 1.4, 1.5)
            + p.path('M%g %g L%g %g M%g %g L%g %g' % (x + 2, y + 2, x + s - 2, y + s - 2, x + s - 2, y + 2, x + 2, y + s - 2),
                     'none', '#a5713d', 1.2))


def bricks(p, x, y):
    out = ''
    for row in range(3):
        for k in range(3 - (row % 2)):
            out += p.rect(x + k * 8 + (4 if row % 2 else 0), y + row * 5, 7.5, 4.5, '#c8553d', '#7a2e1e', 0.8, 0.6)
    return out


def materials_picture(p, n):
    """1 to 5: a crate, two, a stack, a pallet and a full load."""
    out = ''
    if n == 1:
        out += crate(p, 42, 23, 16)
    elif n == 2:
        out += crate(p, 33, 30) + crate(p, 49, 30) + bricks(p, 36, 16)
    elif n == 3:
        out += crate(p, 30, 30) + crate(p, 44, 30) + crate(p, 58, 30) + crate(p, 37, 16) + crate(p, 51, 16)
    elif n == 4:
        out += p.rect(22, 44, 58, 4, '#a5713d', '#7a4f26', 1)
        out += crate(p, 24, 30) + crate(p, 38, 30) + crate(p, 52, 30) + crate(p, 66, 30 - 0) + crate(p, 31, 16)
        out += crate(p, 45, 16) + bricks(p, 60, 15)
    else:
        out += p.rect(16, 24, 52, 20, '#f2e6cf', '#7a6a55', 1.2, 2)
        out += crate(p, 20, 12, 12) + crate(p, 33, 12, 12) + crate(p, 46, 12, 12) + bricks(p, 24, 28) + bricks(p, 46, 28)
        out += p.path('M68 28 L78 28 L84 36 L84 44 L68 44 Z', TEAL_BOTTOM, TEAL_EDGE, 1.2)
        out += p.rect(71, 30, 6, 5, '#bfe3f2', '#2f4a60', 0.6)
        out += p.circle(26, 46, 4, '#3d3d3d') + p.circle(76, 46, 4, '#3d3d3d')
    return out


def worker(p, x, y, vest):
    return (p.path('M%g %g L%g %g L%g %g L%g %g Z' % (x - 6, y + 22, x - 5, y + 9, x + 5, y + 9, x + 6, y + 22),
                   vest, '#7a4f26', 1.2)
            + p.circle(x, y + 5, 4.5, '#f1c9a0', '#7a4f26', 1)
            + p.path('M%g %g A5.5 5.5 0 0 1 %g %g Z' % (x - 6, y + 3.5, x + 6, y + 3.5), '#f2c14e', '#8a6d3b', 1)
            + p.rect(x - 7, y + 3, 14, 1.6, '#f2c14e', '#8a6d3b', 0.6))


def workers_picture(p, n):
    vests = ['#e76f51', '#2a9d8f', '#f4a261', '#5a7d9a']
    xs = {1: [50], 2: [42, 58], 3: [34, 50, 66], 4: [28, 43, 58, 73]}[n]
    out = ''
    for k, x in enumerate(xs):
        out += worker(p, x, 20 + (3 if k % 2 else 0), vests[k])
    return out


def purchase_face(kind, n):
    p = Pen()
    body = card(100, 96, '#fff4dc', '#f3e0bd', PAPER_EDGE, 'p')
    body += '  <rect x="8" y="60" width="84" height="1.5" fill="%s"/>\n' % PAPER_RULE
    if kind == 'Materials':
        picture, k, cy, at = materials_picture(p, n), {1: 2.0, 2: 1.5, 3: 1.25, 4: 1.05, 5: 1.05}[n], 31, 32
    else:
        picture, k, cy, at = workers_picture(p, n), {1: 1.6, 2: 1.45, 3: 1.3, 4: 1.1}[n], 33, 35
    # The drawings are made around (50, cy); larger offers fill more of the card.
    body += '  <g transform="translate(50 %g) scale(%g) translate(-50 -%g)">%s</g>\n' % (at, k, cy, picture)
    return svg(100, 96, '%s offer %d of the purchase list.' % (kind.lower(), n), body)


def small_face(comment, top, bottom, edge, emblem):
    body = ('  <defs><linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient></defs>\n'
            '  <rect x="2" y="5" width="116" height="28" rx="11" fill="#000000" fill-opacity="0.22"/>\n'
            '  <rect x="2" y="2" width="116" height="28" rx="11" fill="url(#face)" stroke="%s" stroke-width="2.5"/>\n'
            '  <rect x="10" y="6" width="100" height="6" rx="3" fill="#ffffff" fill-opacity="0.35"/>\n%s'
            % (top, bottom, edge, emblem))
    return svg(120, 36, comment, body)


def coin(x, y, crossed=False):
    out = ('  <circle cx="%g" cy="%g" r="8" fill="%s" stroke="%s" stroke-width="1.6"/>\n'
           '  <path d="M%g %g q-4 0 -4 2.4 q0 2.2 4 2.4 q4 0.2 4 2.4 q0 2.4 -4 2.4 M%g %g L%g %g" fill="none" '
           'stroke="%s" stroke-width="1.4" stroke-linecap="round"/>\n'
           % (x, y, GOLD, GOLD_EDGE, x + 3, y - 4.6, x, y - 6.4, x, y + 6.4, GOLD_EDGE))
    if crossed:
        out += ('  <path d="M%g %g L%g %g" stroke="#7a2e1e" stroke-width="2.4" stroke-linecap="round"/>\n'
                % (x - 7, y + 7, x + 7, y - 7))
    return out


def restore_emblem():
    p = Pen()
    inner = (p.path('M-16 10 L16 10 L16 2 L-16 2 Z', '#c8553d', '#7a2e1e', 1.6)
             + p.path('M-8 2 L-8 10 M4 2 L4 10', 'none', '#7a2e1e', 1.2)
             + p.path('M-12 2 L-12 -6 L8 -6 L8 2', '#c8553d', '#7a2e1e', 1.6)
             + p.path('M6 -20 L18 -8', 'none', '#7a4f26', 4)
             + p.path('M1 -19 L11 -27 L15 -23 L6 -14 Z', '#9aa3a8', '#4a5560', 1.4))
    return '  <g transform="translate(59.5 44) scale(1.35)">%s</g>\n' % inner


def cafe_order_emblem():
    p = Pen()
    inner = (p.ellipse(0, 12, 22, 5, '#e0e6ea', '#6e6458', 1.6)
             + p.path('M-10 -8 L10 -8 L8 8 L-8 8 Z', '#fff4dc', '#7a4f26', 1.8)
             + p.path('M10 -4 q7 0 6 6 q-1 4 -7 4', 'none', '#7a4f26', 2)
             + p.rect(-8, -6, 16, 4, '#8a5a2b')
             + p.path('M-4 -14 q-3 -4 0 -8 M3 -14 q-3 -4 0 -8', 'none', '#ffffff', 1.8))
    return '  <g transform="translate(59.5 40) scale(1.2)">%s</g>\n' % inner


def tickets_order_emblem():
    p = Pen()
    inner = (p.path('M-22 -11 L22 -11 L22 -4 A4 4 0 0 0 22 4 L22 11 L-22 11 L-22 4 A4 4 0 0 0 -22 -4 Z',
                    '#ffd36b', '#7a4f26', 1.8)
             + p.path('M10 -9 L10 9', 'none', '#7a4f26', 1.2, ' stroke-dasharray="2.5 2"')
             + p.circle(-6, 0, 7, 'none', '#c8553d', 1.8)
             + p.path('M-6 -7 L-6 7 M-13 0 L1 0 M-11 -5 L-1 5 M-11 5 L-1 -5', 'none', '#c8553d', 1.1))
    return '  <g transform="translate(59.5 38) scale(1.3) rotate(-8)">%s</g>\n' % inner


# ---------------------------------------------------------------------------------------------
# Templates of the panels' buttons, written at the end of the screen's template collection

BEGIN = '\t<!-- The gameplay panels\' looks, written by tools/make_panel_art: build-list items, purchase\n' \
        '\t     offers, feature and service buttons. -->\n'
END = '\t<!-- End of the gameplay panels\' looks. -->\n'

BUILD_ITEMS = ['Camping1', 'Hostel1', 'GuestHouse1', 'BusinessHotel1', 'HotelN51', 'HotelN61', 'Cafe', 'CityMall',
               'AquaPark', 'Statue', 'Garden', 'Memorial', 'TruckStation', 'REAgency', 'PRAgency']


def v3(x, y, z=0.0):
    return '%f;%f;%f' % (x, y, z)


def props(depth, items):
    t = '\t' * depth
    out = t + '<Properties>\n'
    for kind, name, value in items:
        out += t + '\t<%s Name="%s" Value="%s" />\n' % (kind, name, value)
    return out + t + '</Properties>\n'


def state(depth, name, kind, prop, value):
    t = '\t' * depth
    return (t + '<State Name="%s">\n' % name + t + '\t<StartAnimator Type="SetProps">\n'
            + t + '\t\t<%s Name="%s" Value="%s" />\n' % (kind, prop, value) + t + '\t</StartAnimator>\n' + t + '</State>\n')


def press_state(depth):
    t = '\t' * depth
    return (t + '<State Name="Press">\n' + t + '\t<StartAnimator Type="SetProps">\n'
            + t + '\t\t<bool Name="Visible" Value="true" />\n' + t + '\t</StartAnimator>\n'
            + t + '\t<Animator Type="KeyFrame">\n' + t + '\t\t<Properties>\n'
            + t + '\t\t\t<color Name="TintColor" Value="ffd0d0d0" />\n' + t + '\t\t</Properties>\n'
            + t + '\t\t<KeyFrame t="0" Value0="ffd0d0d0" />\n' + t + '\t\t<KeyFrame t="120" i="0" Value0="ffffffff" />\n'
            + t + '\t</Animator>\n' + t + '</State>\n')


def node(depth, kind, properties, states='', children=''):
    t = '\t' * depth
    out = t + '<SceneNode Type="%s">\n' % kind + props(depth + 1, properties)
    if states:
        out += t + '\t<States>\n' + states + t + '\t</States>\n'
    return out + children + t + '</SceneNode>\n'


def face_sprite(depth, name, picture, w, h, z=0.0, visible=True, dim='ffa0a0a0'):
    """A picture that greys when its control is disabled."""
    p = [('string', 'Name', name), ('vector3d', 'Position', v3(0, 0, z)), ('vector3d', 'Bounds', v3(w, h))]
    if not visible:
        p.append(('bool', 'Visible', 'false'))
    p.append(('atlasTexture', 'AtlasTexture', picture))
    st = state(depth + 2, 'Normal', 'color', 'TintColor', 'ffffffff') + state(
        depth + 2, 'NormalDisable', 'color', 'TintColor', dim)
    return node(depth, 'SpriteNode', p, st)


def hover_sprite(depth, picture, w, h, z=0.1):
    p = [('string', 'Name', 'Hover'), ('vector3d', 'Position', v3(0, 0, z)), ('vector3d', 'Bounds', v3(w, h)),
         ('bool', 'Visible', 'false'), ('atlasTexture', 'AtlasTexture', picture), ('bool', 'CanBeHit', 'false')]
    st = state(depth + 2, 'Normal', 'bool', 'Visible', 'false') + state(depth + 2, 'NormalHover', 'bool', 'Visible', 'true')
    return node(depth, 'SpriteNode', p, st)


def pressed_sprite(depth, picture, w, h, z=0.2):
    p = [('string', 'Name', 'Pressed'), ('vector3d', 'Position', v3(0, 0, z)), ('vector3d', 'Bounds', v3(w, h)),
         ('bool', 'Visible', 'false'), ('atlasTexture', 'AtlasTexture', picture), ('bool', 'CanBeHit', 'false')]
    st = (state(depth + 2, 'Normal', 'bool', 'Visible', 'false') + state(depth + 2, 'NormalHover', 'bool', 'Visible', 'false')
          + state(depth + 2, 'Pressed', 'bool', 'Visible', 'true') + press_state(depth + 2))
    return node(depth, 'SpriteNode', p, st)


def text_node(depth, name, x, y, w, h, colour, text=None, halign=2, valign=2, font='sans_14_crisp', size=None):
    p = [('string', 'Name', name), ('vector3d', 'Position', v3(x, y, 1)), ('vector3d', 'Bounds', v3(w, h)),
         ('color', 'TintColor', colour), ('int', 'TextHAlign', str(halign)), ('int', 'TextVAlign', str(valign)),
         ('font', 'Font', 'fonts/%s.ofnt' % font)]
    # A text is drawn at 14 pixels unless it says otherwise: a smaller face keeps its own size.
    if size is not None:
        p.append(('float', 'FontSize', '%f' % size))
    if text is not None:
        p.append(('stringw', 'Text', text))
    p.append(('bool', 'CanBeHit', 'false'))
    return node(depth, 'TextNode', p)


def template(name, w, h, children):
    return node(1, 'BaseNode', [('string', 'Name', name), ('vector3d', 'Bounds', v3(w, h))], children=children)


ART = '../art/GameMenu/'
INK_TEXT = 'ff5a3a1e'
CREAM_TEXT = 'fffff4dc'


def build_button(name):
    """A build-list item, labelled with the building's own name: the one its tooltip and panel show."""
    c = face_sprite(2, 'Face', ART + 'BuildButton.png', 119, 101)
    c += face_sprite(2, 'Icon', 'images/GameMenu/Icons/%s.png' % name, 72, 72, 0.05, dim='ff909090').replace(
        v3(0, 0, 0.05), v3(23.5, 6, 0.05))
    c += hover_sprite(2, ART + 'BigButtonHover.png', 119, 101)
    c += pressed_sprite(2, ART + 'BigButtonPressed.png', 119, 101)
    # Midway between the picture and the wooden edge, clear of the edge's rounded corners: the longest
    # names ("Catering Depot") fit in the smaller face, descenders included.
    c += text_node(2, 'Label', 9, 77, 101, 15, INK_TEXT, '%%Building_%s%%' % name, font='sans_11_crisp',
                   size=11)
    return template('BuildButton' + name, 119, 101, c)


def big_button(name, top, fill=None, label=None, text=True, colour=CREAM_TEXT):
    """A 119x101 button; for a feature button the first two children are the top picture and the
    gauge's fill picture, which the screen crops while the feature recharges. The label's colour
    must stand out from the face it lies on: dark ink on the light amber faces, cream on the teal
    ones, whose faces put a darker plate under it."""
    c = face_sprite(2, 'Top', ART + top, 119, 101)
    if fill:
        # The gauge shows while the button is disabled; it stays bright over the dimmed top.
        c += face_sprite(2, 'Fill', ART + fill, 119, 101, 0.01, visible=False, dim='ffffffff')
    c += hover_sprite(2, ART + 'BigButtonHover.png', 119, 101)
    c += pressed_sprite(2, ART + 'BigButtonPressed.png', 119, 101)
    if label:
        c += text_node(2, 'Label', 4, 74, 111, 20, colour, label)
    if text:
        c += text_node(2, 'Text', 4, 74, 111, 20, colour)
    return template(name, 119, 101, c)


def small_button(name, face, label, colour):
    c = face_sprite(2, 'Face', ART + face, 120, 36)
    c += hover_sprite(2, ART + 'SmallButtonHover.png', 120, 36)
    c += pressed_sprite(2, ART + 'SmallButtonPressed.png', 120, 36)
    c += text_node(2, 'Label', 30, 0, 84, 31, colour, label)
    return template(name, 120, 36, c)


def purchase_button(name, face):
    c = face_sprite(2, 'Face', ART + face, 100, 96)
    c += hover_sprite(2, ART + 'PurchaseHover.png', 100, 96)
    c += pressed_sprite(2, ART + 'PurchasePressed.png', 100, 96)
    return template(name, 100, 96, c)


def list_template(name, w, h, element_w, element_h, element_template, element_children):
    p = [('string', 'Name', 'Element'), ('vector3d', 'Bounds', v3(element_w, element_h))]
    if element_template:
        p.insert(1, ('string', 'TemplateName', element_template))
    return template(name, w, h, node(2, 'ControlNode', p, children=element_children))


def list_text(depth, y, h, colour):
    return text_node(depth, 'Text', 4, y, 92, h, colour)


def templates():
    out = BEGIN
    out += ('\t<!-- Build lists: each allowed item wears its type\'s look (the item\'s template); a locked\n'
            '\t     item keeps the element\'s own look, a bare face, and shows its locked picture as image 0. -->\n')
    image = node(3, 'SpriteNode', [('string', 'Name', 'Image'), ('vector3d', 'Position', v3(0, 0, 1)),
                                   ('vector3d', 'Bounds', v3(119, 101)), ('bool', 'CanBeHit', 'false')])
    out += list_template('Game_BuildList', 744, 101, 124, 101, 'Game_BuildButtonLocked', image)
    # A locked item's look is the face under its locked picture: it takes the pointer, so that the item
    # can say why it is locked.
    out += template('Game_BuildButtonLocked', 119, 101, face_sprite(2, 'Face', ART + 'BuildButton.png', 119, 101))
    for name in BUILD_ITEMS:
        out += build_button(name)
    out += ('\t<!-- Purchase lists: text 0 of an item is its amount, text 1 its price; the offer\'s look\n'
            '\t     is the item\'s template. -->\n')
    texts = list_text(3, 62, 15, INK_TEXT) + list_text(3, 77, 15, 'ff1d6f66')
    out += list_template('Game_MaterialsList', 624, 96, 104, 96, None, texts)
    out += list_template('Game_WorkersList', 624, 96, 104, 96, None, texts)
    for n in range(1, 6):
        out += purchase_button('Game_MaterialsButton%d' % n, 'MaterialsButton%d.png' % n)
    for n in range(1, 5):
        out += purchase_button('Game_WorkersButton%d' % n, 'WorkersButton%d.png' % n)
    out += ('\t<!-- Feature and service buttons, 119x101. A feature button\'s first two children are the\n'
            '\t     ready picture and the gauge that rises over it while the feature recharges. -->\n')
    out += big_button('FeatureButton1', 'FeatureButton1Top.png', 'FeatureButton1Fill.png')
    out += big_button('FeatureButton2', 'FeatureButton2Top.png', 'FeatureButton2Fill.png')
    out += big_button('Game_U', 'FeatureLocked.png', text=False)
    out += big_button('Game_RestoreButton', 'RestoreButton.png', label='%GamePlay_RestoreBtn%', text=False)
    out += big_button('Game_CafeOrderButton', 'CafeOrderButton.png', label='%GamePlay_CafeOrderBtn%', text=False,
                      colour=INK_TEXT)
    out += big_button('Game_TicketsOrderButton', 'TicketsOrderButton.png', label='%GamePlay_CafeOrderBtn%',
                      text=False, colour=INK_TEXT)
    out += '\t<!-- Selling a building and taking it off the market. -->\n'
    out += small_button('Game_SellButton', 'SellButton.png', '%GamePlay_SellBtn%', INK_TEXT)
    out += small_button('Game_UnSellButton', 'UnSellButton.png', '%GamePlay_UnSellBtn%', CREAM_TEXT)
    return out + END


def write_templates(path):
    with open(path) as f:
        text = f.read()
    if BEGIN in text:
        text = text[:text.index(BEGIN)] + text[text.index(END) + len(END):]
    closing = text.rstrip().rindex('</SceneNode>')
    text = text[:closing] + templates() + text[closing:]
    write(path, text)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path) as f:
            old = f.read()
    if old != text:
        with open(path, 'w') as f:
            f.write(text)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..', 'assets')
    menu = os.path.join(assets, 'images', 'scenes', 'images', 'GameMenu')
    shop = os.path.join(assets, 'images', 'scenes', 'images', 'Map', 'Icons')
    buildings = os.path.join(assets, 'images', 'levels', 'common', 'Buildings')
    art = os.path.join(assets, 'art', 'GameMenu')
    write_templates(os.path.join(assets, 'scenes', 'TemplateCollection.oscn'))
    drawings = {}
    for name, kind, draw in scenes():
        write(os.path.join(menu, 'Icons', name + '.svg'), icon(name, draw, False))
        write(os.path.join(menu, 'Icons', name + '_snow.svg'), icon(name, draw, True))
        # An empty place keeps its own wide plot on the map, the size of the place it marks.
        if kind != 'BuildingPlace':
            write(os.path.join(buildings, name + '.svg'), map_look(name, draw, False))
            write(os.path.join(buildings, name + '_snow.svg'), map_look(name, draw, True))
        # The build list and the shop show the first level of each hotel.
        if name.endswith('1') or name == kind:
            drawings.setdefault(kind, draw)
    for kind, draw in drawings.items():
        if kind == 'BuildingPlace':
            continue
        write(os.path.join(menu, 'Buttons', kind + 'ButtonLock.svg'), locked_picture(kind, draw))
        # The shop sells each chain and each kind by the upgrade of the kind's name.
        write(os.path.join(shop, kind + '.svg'), shop_icon(kind, draw))
    write(os.path.join(buildings, 'PlaceGround.svg'), place_ground())
    for kind in FEATURE2:
        write(os.path.join(menu, 'Buttons', kind + 'Feature2ButtonLock.svg'), feature_lock_picture(kind, drawings[kind]))

    # Build-list items: one face for every type; the icon lies on it.
    # No rule under the picture: the name needs the room between the picture and the edge.
    write(os.path.join(art, 'BuildButton.svg'),
          big_face('The face of a build-list item: cream paper on a wooden edge.', PAPER, '#f3e0bd', PAPER_EDGE))
    # Under the pointer a tile lights up at its rim and keeps its colours: a pale wash over the whole
    # face read as a disabled tile and took the contrast from its label.
    write(os.path.join(art, 'BigButtonHover.svg'),
          svg(119, 101, 'A large button under the pointer: a golden edge, a warm glow inside it and a brighter '
              'sheen; the face keeps its colours.',
              '  <rect x="2" y="2" width="115" height="95" rx="12" fill="none" stroke="%s" stroke-width="3"/>\n'
              '  <rect x="5" y="5" width="109" height="89" rx="9.5" fill="none" stroke="#fff1c4" stroke-opacity="0.8"'
              ' stroke-width="2"/>\n'
              '  <rect x="9" y="6" width="101" height="6" rx="3" fill="#ffffff" fill-opacity="0.5"/>\n' % GOLD))
    write(os.path.join(art, 'BigButtonPressed.svg'),
          overlay(119, 101, 'A large button held down: its face in shade.', '#3c2814', 0.22, GOLD_EDGE))
    # Feature buttons: the top picture is the ready button, the fill picture the gauge that rises
    # over it while the feature runs or recharges.
    for k in (1, 2):
        write(os.path.join(art, 'FeatureButton%dTop.svg' % k),
              big_face('Feature button %d, ready.' % k, TEAL_TOP, TEAL_BOTTOM, TEAL_EDGE,
                       '  ' + feature_emblem(k, 59.5, 38, 1.3)))
        write(os.path.join(art, 'FeatureButton%dFill.svg' % k),
              big_face('Feature button %d, the gauge filling while it recharges.' % k, AMBER_TOP, AMBER_BOTTOM,
                       AMBER_EDGE, '  ' + feature_emblem(k, 59.5, 38, 1.3)))
    write(os.path.join(art, 'FeatureLocked.svg'),
          big_face('A feature not bought yet: a grey board with an empty slot and a padlock.', '#d6d0c6', '#b3aa9c',
                   '#7d7366', '  <rect x="27" y="17" width="66" height="66" rx="10" fill="#ffffff" fill-opacity="0.25" '
                   'stroke="#8f8270" stroke-width="1.5" stroke-dasharray="4 3"/>\n  ' + padlock(96, 78, 0.85)))
    write(os.path.join(art, 'RestoreButton.svg'),
          big_face('Restore a building: bricks and a trowel, over a darker plate that keeps the cream label clear.',
                   TEAL_TOP, TEAL_BOTTOM, TEAL_EDGE, restore_emblem() + label_plate(TEAL_EDGE)))
    write(os.path.join(art, 'CafeOrderButton.svg'),
          big_face('Serve the waiting order: a cup on a saucer.', AMBER_TOP, AMBER_BOTTOM, AMBER_EDGE,
                   cafe_order_emblem()))
    write(os.path.join(art, 'TicketsOrderButton.svg'),
          big_face('Serve the guests the tickets they wait for: a ride ticket.', AMBER_TOP, AMBER_BOTTOM,
                   AMBER_EDGE, tickets_order_emblem()))
    for n in range(1, 6):
        write(os.path.join(art, 'MaterialsButton%d.svg' % n), purchase_face('Materials', n))
    for n in range(1, 5):
        write(os.path.join(art, 'WorkersButton%d.svg' % n), purchase_face('Workers', n))
    write(os.path.join(art, 'PurchaseHover.svg'),
          overlay(100, 96, 'A purchase offer under the pointer.', '#fff1c4', 0.35, GOLD))
    write(os.path.join(art, 'PurchasePressed.svg'),
          overlay(100, 96, 'A purchase offer held down.', '#3c2814', 0.22, GOLD_EDGE))
    write(os.path.join(art, 'SellButton.svg'),
          small_face('Put a building up for sale: a gold board with a coin.', '#f7d27a', '#dfa642', GOLD_EDGE,
                     coin(18, 16)))
    write(os.path.join(art, 'UnSellButton.svg'),
          small_face('Take a building off the market: a brick-red board with a crossed coin, dark enough for its '
                     'cream label to read.', '#b9472f', '#8f3222', '#5c1d12', coin(18, 16, True)))
    write(os.path.join(art, 'SmallButtonHover.svg'),
          svg(120, 36, 'A small button under the pointer.',
              '  <rect x="2" y="2" width="116" height="28" rx="11" fill="#ffffff" fill-opacity="0.3"/>\n'))
    write(os.path.join(art, 'SmallButtonPressed.svg'),
          svg(120, 36, 'A small button held down.',
              '  <rect x="2" y="2" width="116" height="28" rx="11" fill="#3c2814" fill-opacity="0.22"/>\n'))


if __name__ == '__main__':
    main()
