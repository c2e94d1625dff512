"""Writes a level's map (Level.oscn) and its paths (LevelPaths.xml) from a list of places.

Places stand on a grid of rows; a street runs below each row, and each place has a delivery path
from either end of its street to the kerb in front of it. Neighbouring places are 220 apart in a
row and 147 or 160 between rows, so that the serve areas of the buildings (460 x 360 for the
fountain) reach the places next to them. The streets drawn on the ground are made from the car
paths, so that every vehicle drives on one.
"""

COLUMN_X = [60, 280, 500, 720]
# Two rows sit at ease between the top bar and the goals board; a third one moves all rows up and
# closer, so that the lowest buildings, the icons of their features below them and the signs over
# the highest ones stay clear of the top bar with its buttons (to y 77) and of the board over the
# map (from y 504).
TWO_ROW_Y = [150, 310]
THREE_ROW_Y = [122, 269, 416]
PLACE_W, PLACE_H = 140, 56
# Far enough below the place that the builders' bus, 36 tall above its wheels, stops clear of it.
ROAD_BELOW = 100
SCREEN_W, SCREEN_H = 1024, 768

# The ground of each setting (0 to 4), as LevelConfiguration.xml numbers them.
SETTING_GROUNDS = ['Autumn', 'Valley', 'Shore', 'Town', 'Snow']
# A street picture is 32 tall; vehicles drive 22 below its top edge.
STREET_H, STREET_ABOVE = 32, 22
BAY_W, BAY_H, BAY_ABOVE = 128, 56, 26
PARKED = ((60, 650, 60), (960, 690, 40))


def row_ys(places):
    return THREE_ROW_Y if any(p['row'] >= len(TWO_ROW_Y) for p in places) else TWO_ROW_Y


def place_position(column, row, rows=THREE_ROW_Y):
    return COLUMN_X[column], rows[row]


# The level's own life, below its buildings (the ground lies at -1000) and away from the places:
# balloons rising in the free strip right of the places, gulls circling over the fields above the
# first row and beside the last column. Nothing in it takes the pointer.
AMBIENT_DEPTH = -500
BALLOONS = {'at': (890, 640), 'x_delta': 110, 'head_start': (-14000, -9000), 'per_sec': (0.06, 0.09), 'life': (20000, 26000)}
BIRDS = [
    ('FieldBird', (470, 80), (40, 12), (300, 38), 45.0, 16.0),
    ('SideBird', (950, 330), (12, 30), (30, 140), -40.0, -18.0),
]


def ambient_text():
    out = ['\t<!-- Balloons and circling gulls: decoration only, never hit by the pointer. -->',
           '\t<SceneNode Type="BaseNode">',
           '\t\t<Properties>',
           '\t\t\t<string Name="Name" Value="Ambient" />',
           '\t\t\t<vector3d Name="Position" Value="0;0;%d" />' % AMBIENT_DEPTH,
           '\t\t\t<bool Name="CanBeHit" Value="false" />',
           '\t\t</Properties>',
           '\t\t<SceneNode Type="SpawnerNode">',
           '\t\t\t<Properties>',
           '\t\t\t\t<string Name="Name" Value="BalloonSpawner" />',
           '\t\t\t\t<vector3d Name="Position" Value="%d;%d;0" />' % BALLOONS['at'],
           '\t\t\t\t<string Name="ObjTemplate" Value="Balloon" />',
           # A negative delay is a head start: the first balloon rises within seconds, not after
           # a whole interval of the slow rate.
           '\t\t\t\t<vector2d Name="ObjectsSpawnStartDelayRange" Value="%d;%d" />' % BALLOONS['head_start'],
           '\t\t\t\t<vector2d Name="ObjectsPerSecRange" Value="%g;%g" />' % BALLOONS['per_sec'],
           '\t\t\t\t<vector2d Name="ObjectsLifeTimeRange" Value="%d;%d" />' % BALLOONS['life'],
           '\t\t\t\t<vector2d Name="ObjectsXDeltaRange" Value="0;%d" />' % BALLOONS['x_delta'],
           '\t\t\t</Properties>',
           '\t\t</SceneNode>']
    for name, at, ellipse1, ellipse2, speed1, speed2 in BIRDS:
        out += ['\t\t<SceneNode Type="GCircularBirdNode">',
                '\t\t\t<Properties>',
                '\t\t\t\t<string Name="Name" Value="%s" />' % name,
                '\t\t\t\t<vector3d Name="Position" Value="%d;%d;0" />' % at,
                '\t\t\t\t<string Name="BirdTemplateID" Value="CircularBird" />',
                '\t\t\t\t<vector2d Name="Ellipse1Size" Value="%d;%d" />' % ellipse1,
                '\t\t\t\t<vector2d Name="Ellipse2Size" Value="%d;%d" />' % ellipse2,
                '\t\t\t\t<float Name="AngularVelocity1" Value="%g" />' % speed1,
                '\t\t\t\t<float Name="AngularVelocity2" Value="%g" />' % speed2,
                '\t\t\t</Properties>',
                '\t\t</SceneNode>']
    out.append('\t</SceneNode>')
    return out


def car_paths(places):
    """The level's car paths: (id, attributes, points) for each, deliveries first, then the
    background traffic along the bottom of the map."""
    paths = []
    rows = row_ys(places)
    for p in places:
        x, y = place_position(p['column'], p['row'], rows)
        road = y + ROAD_BELOW
        door = x + PLACE_W // 2
        for start in (-80, 1104):
            paths.append((p['name'], '', [(start, road), (door, road)]))
    paths.append(('NeutralCar', ' Time="4000, 9000" Cars="NeutralCarRed; NeutralCarBlue; NeutralCarTaxi"',
                  [(-80, 700), (400, 700), (1104, 700)]))
    paths.append(('NeutralCar', ' Time="6000, 12000" Cars="NeutralCarBlue; NeutralCarVan"',
                  [(1104, 730), (600, 730), (-80, 730)]))
    return paths


def streets(paths, parked=PARKED):
    """The pictures of the streets under the paths, as (picture, x, y, width, height): one strip
    for each line that cars drive along, as long as the screen shows of it, and a lay-by under each
    parked vehicle that no street carries."""
    runs = {}
    for _, _, points in paths:
        for (x1, y1), (x2, y2) in zip(points, points[1:]):
            if y1 != y2:
                raise ValueError('only level streets are drawn: %r to %r' % ((x1, y1), (x2, y2)))
            low, high = max(0, min(x1, x2)), min(SCREEN_W, max(x1, x2))
            if low < high:
                runs.setdefault(y1, []).append((low, high))
    for y, spans in runs.items():
        # Touching or overlapping runs on one line become one strip.
        merged = []
        for low, high in sorted(spans):
            if merged and low <= merged[-1][1]:
                merged[-1] = (merged[-1][0], max(high, merged[-1][1]))
            else:
                merged.append((low, high))
        runs[y] = merged
    out = []
    for y in sorted(runs):
        for low, high in runs[y]:
            out.append(('Street', low, y - STREET_ABOVE, high - low, STREET_H))
    for x, y, _ in parked:
        if not any(sx <= x <= sx + w and sy <= y <= sy + h for _, sx, sy, w, h in out):
            out.append(('ParkingBay', x - BAY_W // 2, y - BAY_ABOVE, BAY_W, BAY_H))
    return out


def streets_text(pieces):
    out = ['\t<!-- The streets the vehicles drive, made from the car paths; they take no presses. -->',
           '\t<SceneNode Type="BaseNode">',
           '\t\t<Properties>',
           '\t\t\t<string Name="Name" Value="Streets" />',
           '\t\t\t<vector3d Name="Position" Value="0;0;-900" />',
           '\t\t\t<bool Name="CanBeHit" Value="false" />',
           '\t\t</Properties>']
    for picture, x, y, w, h in pieces:
        out += ['\t\t<SceneNode Type="SpriteNode">',
                '\t\t\t<Properties>',
                '\t\t\t\t<vector3d Name="Position" Value="%d;%d;0" />' % (x, y),
                '\t\t\t\t<vector3d Name="Bounds" Value="%d;%d;0" />' % (w, h),
                '\t\t\t\t<atlasTexture Name="AtlasTexture" Value="../common/Ground/%s.png" />' % picture,
                '\t\t\t\t<int Name="ImageStretchX" Value="1" />',
                '\t\t\t\t<int Name="ImageStretchY" Value="1" />',
                '\t\t\t</Properties>',
                '\t\t</SceneNode>']
    out.append('\t</SceneNode>')
    return out


def scene_text(places, setting, parked=PARKED):
    """places: list of dicts with name, template, column, row, owned; setting: 0 to 4."""
    out = ['<?xml version="1.0"?>',
           '<!-- The map of the level: its building places, the layer of the works\' vehicles and the walkers. -->',
           '<SceneNode Type="GGameLevelScene">',
           '\t<Properties>',
           '\t\t<string Name="Name" Value="Level" />',
           '\t\t<vector3d Name="Bounds" Value="1024;768;0" />',
           '\t</Properties>',
           '\t<SceneNode Type="SpriteNode">',
           '\t\t<Properties>',
           '\t\t\t<string Name="Name" Value="Ground" />',
           '\t\t\t<vector3d Name="Position" Value="0;0;-1000" />',
           '\t\t\t<vector3d Name="Bounds" Value="1024;768;0" />',
           '\t\t\t<atlasTexture Name="AtlasTexture" Value="../common/Ground/%s.png" />' % SETTING_GROUNDS[setting],
           '\t\t\t<int Name="ImageStretchX" Value="1" />',
           '\t\t\t<int Name="ImageStretchY" Value="1" />',
           '\t\t</Properties>',
           '\t</SceneNode>']
    out += streets_text(streets(car_paths(places), parked))
    out += ['\t<SceneNode Type="ControlNode">',
            '\t\t<Properties>',
            '\t\t\t<string Name="Name" Value="Buildings" />',
            '\t\t</Properties>']
    rows = row_ys(places)
    for p in places:
        x, y = place_position(p['column'], p['row'], rows)
        out += ['\t\t<SceneNode Type="GBuildingNode">',
                '\t\t\t<Properties>',
                '\t\t\t\t<string Name="Name" Value="%s" />' % p['name'],
                '\t\t\t\t<string Name="TemplateName" Value="%s" />' % p['template'],
                '\t\t\t\t<vector3d Name="Position" Value="%d;%d;0" />' % (x, y),
                '\t\t\t\t<vector3d Name="Bounds" Value="%d;%d;0" />' % (PLACE_W, PLACE_H)]
        if p.get('owned'):
            out.append('\t\t\t\t<bool Name="IsOwnedByThePlayer" Value="true" />')
        out += ['\t\t\t</Properties>', '\t\t</SceneNode>']
    out.append('\t</SceneNode>')
    for i, (x, y, percent) in enumerate(parked, 1):
        out += ['\t<!-- A vehicle parked here in some plays and not in others. -->',
                '\t<SceneNode Type="OnceSpawnerNode">',
                '\t\t<Properties>',
                '\t\t\t<string Name="Name" Value="ParkedVehicle%d" />' % i,
                '\t\t\t<vector3d Name="Position" Value="%d;%d;0" />' % (x, y),
                '\t\t\t<string Name="ObjTemplateIDs" Value="ParkedCarRed; ParkedCarTaxi; ParkedBus" />',
                '\t\t\t<string Name="ObjState" Value="Right; Left" />',
                '\t\t\t<int Name="ShowLevelPercent" Value="%d" />' % percent,
                '\t\t</Properties>',
                '\t</SceneNode>']
    out += ambient_text()
    for name in ('CargosNode', 'Pedestrians'):
        out += ['\t<SceneNode Type="BaseNode">', '\t\t<Properties>',
                '\t\t\t<string Name="Name" Value="%s" />' % name, '\t\t</Properties>', '\t</SceneNode>']
    out.append('</SceneNode>')
    return '\n'.join(out) + '\n'


def paths_text(places):
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<LevelPaths>', '\t<CarPaths>']
    for name, attributes, points in car_paths(places):
        out.append('\t\t<Path ID="%s"%s>' % (name, attributes))
        out += ['\t\t\t<p p="%d, %d"/>' % point for point in points]
        out.append('\t\t</Path>')
    out += ['\t</CarPaths>', '\t<PedestrianPaths>',
            '\t\t<Path b="1">',
            '\t\t\t<p p="-20, 660" d1="6" d2="6"/>', '\t\t\t<p p="300, 655" d1="6" d2="6"/>',
            '\t\t\t<p p="700, 662" d1="6" d2="6"/>', '\t\t\t<p p="1044, 660" d1="6" d2="6"/>',
            '\t\t</Path>',
            '\t\t<Path b="1">',
            '\t\t\t<p p="240, 788" d1="6" d2="6"/>', '\t\t\t<p p="250, 500" d1="6" d2="6"/>',
            '\t\t\t<p p="255, 250" d1="6" d2="6"/>', '\t\t\t<p p="260, -20" d1="6" d2="6"/>',
            '\t\t</Path>',
            '\t\t<Path>',
            '\t\t\t<p p="900, -20" d1="6" d2="6"/>', '\t\t\t<p p="890, 300" d1="6" d2="6"/>',
            '\t\t\t<p p="880, 788" d1="6" d2="6"/>',
            '\t\t</Path>',
            '\t</PedestrianPaths>', '</LevelPaths>']
    return '\n'.join(out) + '\n'


def write_map(folder, places, setting):
    import os
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'Level.oscn'), 'w', newline='\n') as f:
        f.write(scene_text(places, setting))
    with open(os.path.join(folder, 'LevelPaths.xml'), 'w', newline='\n') as f:
        f.write(paths_text(places))
