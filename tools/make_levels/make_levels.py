#!/usr/bin/env python3
"""Writes the campaign's levels 4 to 35 into assets/levels/levelN: the map (Level.oscn), the
configuration (LevelConfiguration.xml) and the paths (LevelPaths.xml); their entries of the common
score table (levels/common/LevelScores.xml) and their objective texts in the dictionary
(strings/Dictionary.xml), each between markers of their own so that the rest of those files stays
as it is. It also writes the maps of the hand-made levels 1 to 3, whose other files are written by
hand. The files are committed as data: run this after changing it and commit what it writes.

    tools/make_levels/make_levels.py [ASSETS_DIR]

Each level comes from a few parameters (places, building types allowed, objectives, events, money,
time) that grow with its number: more places and building types, larger goals, more frequent
breakdowns and requests. The level times come from times.txt beside this script, which
calibrate.sh fills by playing the levels with the headless player; a level missing there gets a
time from its number.
"""

import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelmap import write_map  # noqa: E402

FIRST, LAST = 4, 35
HERE = os.path.dirname(os.path.abspath(__file__))

DISPLAY = {
    'Camping1': 'Rosehip Inn', 'Camping2': 'Rosehip Hotel', 'Camping3': 'Rosehip Grand',
    'CityMall': 'Ferris Wheel', 'Cafe': 'Fountain', 'PRAgency': 'Concert Hall',
    'AquaPark': 'Aqua Park', 'TruckStation': 'Catering Depot',
}
# Each level's street, as the map's pin calls it: the level's description starts with it.
STREETS = ["Quill Bridge", "Baker's Row", 'Chapel Hill', 'Lantern Square', 'Riverside', 'Willow Walk',
           'Clocktower', 'Orchard End', 'Station Road', 'Copper Yard', 'Fountain Court', 'Kingfisher Quay',
           'Parkside', "Weaver's Gate", 'Hilltop', 'Tannery Lane', 'Meadow Row', 'Bell Street', 'Saltmarsh',
           'Foundry Hill', 'Canal Bend', 'Lighthouse Point', 'Garden Ward', 'Brookside', 'North Gate',
           "Mayor's Mile", 'Festival Green', 'Sunset Terrace', 'Cathedral Close', 'Skyline', 'Crown Plaza',
           'Quillbrook Centre']
SETTING_WORDS = {0: 'under the autumn leaves', 1: 'a green valley', 2: 'by the water', 3: 'in the old town',
                 4: 'a snowy season'}


def withArticle(name):
    """The building's name after "a" or "an", as English wants it."""
    return ('an ' if name[:1].lower() in 'aeiou' else 'a ') + name


# The types the shop sells, offered from the level after the upgrade's Level on, so that a player who
# bought one can build it; nobody needs one for a level's goals, the places for sale or the start.
OPTIONAL_TYPES = [(7, 'Hostel1'), (9, 'Statue'), (13, 'GuestHouse1'), (14, 'Garden'), (16, 'REAgency'),
                  (18, 'BusinessHotel1'), (20, 'Memorial'), (24, 'HotelN51'), (29, 'HotelN61')]


def types_for(n):
    """The types the goals and the places of level n use: those every player may build there."""
    types = ['Camping1', 'Camping2', 'Camping3', 'Cafe']
    if n >= 5:
        types.append('CityMall')
    if n >= 6:
        types.append('TruckStation')
    if n >= 8:
        types.append('PRAgency')
    if n >= 12:
        types.append('AquaPark')
    return types


def offered_types(n):
    """Every type level n offers for building: its own and the bought ones open by then."""
    return types_for(n) + [t for first, t in OPTIONAL_TYPES if n >= first]


def setting_for(n):
    # Chapters of seven levels walk through the game's five settings (0 to 4; 4 is snow), which
    # come back every fifth chapter.
    return (1 + ((n - 1) // 7 + n) % 5) % 5


def money_text(value):
    return '${:,}'.format(int(value))


def plan(n):
    """The parameters of level n."""
    rng = random.Random(n * 7919)
    d = (n - FIRST) / float(LAST - FIRST)
    types = types_for(n)
    cells = [(c, r) for r in range(3) for c in range(4)]
    place_count = min(12, 6 + n // 5)
    rng.shuffle(cells)
    cells = sorted(cells[:place_count], key=lambda cell: (cell[1], cell[0]))
    places = []
    for i, (c, r) in enumerate(cells, 1):
        places.append(dict(name='Place%d' % i, template='BuildingPlace', column=c, row=r, owned=True))
    # The player starts with one inn and a fountain beside it; a few buildings wait for a buyer.
    places[0]['template'] = 'Camping1'
    start_fountain = None
    for p in places[1:]:
        if abs(p['column'] - places[0]['column']) <= 1 and abs(p['row'] - places[0]['row']) <= 1:
            p['template'] = 'Cafe'
            start_fountain = p
            break
    for_sale_types = ['Camping1', 'Camping2'] + [t for t in ('PRAgency', 'AquaPark') if t in types]
    for_sale = []
    free = [p for p in places[1:] if p['template'] == 'BuildingPlace']
    for k in range(1 + (n >= 15) + (n >= 27)):
        if len(free) <= 4:
            break
        p = free.pop()
        p['template'] = for_sale_types[(n + k) % len(for_sale_types)]
        p['owned'] = False
        for_sale.append(p)
    if n >= 10 and len(free) > 4:
        free[0]['template'] = 'Camping2'
    empty = [p for p in places if p['owned'] and p['template'] == 'BuildingPlace']

    day = 30
    init_money = 8000 + 1500 * n
    objectives = []
    texts = []

    def add(xml, text=None):
        key = 'Obj_Level%d_%d' % (n, len(objectives) + 1)
        if text:
            xml = xml.replace('/>', ' InfoStr="%%%s%%"/>' % key)
            texts.append((key, text))
        objectives.append(xml)

    # The goals grow with the level; the mix turns with its number so that every kind comes back.
    money_goal = int(round((30000 + 4000 * n) * (1 + 1.5 * d), -3))
    # What the places could earn with a grand hotel on each, of which the goal asks a share.
    hotel_places = sum(1 for p in places if p['owned'] and p['template'] != 'Cafe')
    income_goal = int(round(hotel_places * 4600 * (0.45 + 0.25 * d), -2))
    grand_count = 1 + n // 9
    kinds = ['money', 'income', 'grand', 'each', 'bonus', 'history', 'guests', 'features', 'workers']
    # Every level asks for savings, which the money letters help; every other one for an income too.
    chosen = ['money'] + ([] if n % 2 else ['income'])
    rotation = [k for k in kinds[2:] if (k != 'features' or 'PRAgency' in types) and
                (k != 'workers' or (n >= 24 and n % 4 == 0))]
    # Two to four goals; a late level that asks for an income too has one fewer of the others.
    count = 2 + (n >= 12) + (n >= 24) - (n >= 24 and n % 2 == 0)
    start = n % len(rotation)
    for k in range(count - 1):
        chosen.append(rotation[(start + k) % len(rotation)])
    if 'features' in chosen and len(empty) < 4:
        chosen.remove('features')
    for kind in chosen:
        if kind == 'money':
            add('<Objective Type="Money" Value="%d"/>' % money_goal, 'Save ' + money_text(money_goal))
        elif kind == 'income':
            add('<Objective Type="Income" Value="%d"/>' % income_goal)
        elif kind == 'guests':
            add('<Objective Type="GuestsCount" Value="%d"/>' % (12 + 2 * n))
        elif kind == 'grand':
            add('<Objective Type="HaveTypedBuildingsCount" BuildingTypes="Camping3" Value="%d" MustOwn="true"/>'
                % grand_count, 'Own %d Rosehip Grand hotel%s' % (grand_count, 's' if grand_count > 1 else ''))
        elif kind == 'each':
            pool = [t for t in ('CityMall', 'TruckStation', 'PRAgency', 'AquaPark') if t in types]
            pair = pool[-2:] if len(pool) >= 2 else pool + ['Camping2']
            add('<Objective Type="HaveEachTypeBuildingsCount" BuildingTypes="%s" Value="1" MustOwn="true"/>'
                % '; '.join(pair), 'Own %s and %s' % (withArticle(DISPLAY[pair[0]]), withArticle(DISPLAY[pair[1]])))
        elif kind == 'bonus':
            hotels = 1 + n // 12
            add('<Objective Type="HaveTypedBuildingsCount" BuildingTypes="Camping1; Camping2; Camping3" '
                'MinIncomeBonus="10" Value="%d"/>' % hotels,
                'Have %d hotel%s earn a fountain\'s bonus' % (hotels, 's' if hotels > 1 else ''))
        elif kind == 'history':
            builds = 2 + n // 8
            add('<Objective Type="TypedHistoryActionsCount" BuildingTypes="Camping2; Camping3" Action="0" '
                'Value="%d"/>' % builds, 'Build or upgrade %d hotels of two stars or more' % builds)
        elif kind == 'features':
            # Two halls, each running its encore night: the serve button of a hall runs only that.
            add('<Objective Type="HaveConcurrentFeatures" BuildingTypes="PRAgency; PRAgency" '
                'FeatureIndices="0, 0"/>', 'Hold encore nights in two Concert Halls at once')
        elif kind == 'workers':
            workers = 4 + n // 10 + 1
            add('<Objective Type="Workers" Value="%d"/>' % workers)

    # Events: breakdowns, dirt, offers, letters, requests and weather, more often as the campaign goes.
    period = int(120000 - 55000 * d)
    events = []
    if for_sale:
        names = '; '.join(p['name'] for p in for_sale)
        if n % 3 == 0:
            events.append('<Event Type="OneTimeSellBuildingRequest" TimeRange="20000, 40000" PlaceNames="%s"/>'
                          % names)
        else:
            events.append('<Event Type="RegularSellBuildingRequest" FirstTimeRange="30000, 50000" '
                          'PeriodRange="%d, %d" PlaceNames="%s"/>' % (period, period + 30000, names))
    if n % 4 == 1:
        events.append('<Event Type="OneTimeBrokenBuildingRequest" TimeRange="40000, 60000" '
                      'BuildingTypes="Camping1; Camping2; Camping3"/>')
    events.append('<Event Type="RegularBrokenBuildingRequest" FirstTimeRange="50000, 80000" '
                  'PeriodRange="%d, %d"/>' % (period, period + 30000))
    if n % 4 == 2:
        events.append('<Event Type="OneTimeDirtyBuildingRequest" TimeRange="30000, 50000"/>')
    else:
        events.append('<Event Type="RegularDirtyBuildingRequest" FirstTimeRange="40000, 60000" '
                      'PeriodRange="%d, %d"/>' % (period, period + 20000))
    if 'CityMall' in types or 'TruckStation' in types:
        if n % 5 == 0:
            events.append('<Event Type="OneTimeCafeBuildingRequest" TimeRange="30000, 40000"/>')
        events.append('<Event Type="RegularCafeBuildingRequest" FirstTimeRange="40000, 60000" '
                      'PeriodRange="%d, %d"/>' % (period - 20000, period + 10000))
    if n % 6 == 0:
        events.append('<Event Type="OneTimeLetterRequest" TimeRange="20000, 30000" MoneyRange="1, 3" '
                      'WaitTimeRange="12000, 18000"/>')
    events.append('<Event Type="RegularLetterRequest" FirstTimeRange="30000, 45000" PeriodRange="%d, %d" '
                  'MoneyRange="1, 3" WaitTimeRange="12000, 18000"/>' % (period - 20000, period + 10000))
    if setting_for(n) in (0, 2, 4):
        events.append('<Event Type="RegularWeatherEffectRequest" FirstTimeRange="30000, 60000" '
                      'PeriodRange="90000, 120000" DurationTimeRange="15000, 25000"/>')

    return dict(n=n, places=places, types=types, day=day, init_money=init_money,
                materials=150 + 10 * n, workers=3 + n // 10, objectives=objectives, texts=texts,
                events=events, setting=setting_for(n), for_sale=for_sale, fountain=start_fountain)


# The maps of the hand-made first levels, whose configurations and tutorials are written by hand:
# (level, setting, places as (template, column, row, owned)).
HAND_MADE_MAPS = [
    (1, 1, [('Camping1', 0, 0, True), ('BuildingPlace', 1, 0, True), ('Camping1', 2, 0, False),
            ('Cafe', 0, 1, True), ('BuildingPlace', 1, 1, True)]),
    (2, 2, [('Camping1', 0, 0, True), ('Camping2', 1, 0, True), ('BuildingPlace', 2, 0, True),
            ('PRAgency', 3, 0, False), ('CityMall', 1, 1, True), ('BuildingPlace', 0, 1, True),
            ('Camping1', 2, 1, False), ('BuildingPlace', 3, 1, True)]),
    (3, 4, [('Camping1', 0, 0, True), ('Camping2', 1, 0, True), ('BuildingPlace', 2, 0, True),
            ('AquaPark', 3, 0, False), ('TruckStation', 0, 1, True), ('Cafe', 1, 1, True),
            ('BuildingPlace', 2, 1, True), ('BuildingPlace', 3, 1, True), ('BuildingPlace', 1, 2, True)]),
]


def configuration_text(p):
    n = p['n']
    street = STREETS[n - FIRST]
    unlock = '\t\t<string Name="UnlockLevels" Value="level%d"/>\n' % (n + 1) if n < LAST else ''
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- Written by tools/make_levels/make_levels.py. -->\n'
            '<Level>\n'
            '\t<Properties>\n'
            '\t\t<stringw Name="Name" Value="%d"/>\n'
            '\t\t<stringw Name="Description" Value="%s: %s."/>\n'
            '\t\t<int Name="SettingIndex" Value="%d"/>\n'
            '%s'
            '\t\t<string Name="AvailableBuildingsForBuild" Value="%s"/>\n'
            '\t\t<int Name="DayLength" Value="%d"/>\n'
            '\t\t<float Name="InitMoney" Value="%d"/>\n'
            '\t\t<float Name="InitRating" Value="10"/>\n'
            '\t\t<float Name="InitMaterialsCount" Value="%d"/>\n'
            '\t\t<int Name="InitWorkersCount" Value="%d"/>\n'
            '\t\t<float Name="IncomeBonus1" Value="10"/>\n'
            '\t\t<float Name="IncomeBonus2" Value="-10"/>\n'
            '\t\t<vector2d Name="BuildingsSellTime" Value="30000, 60000"/>\n'
            '\t\t<vector2d Name="BuildingsBuyRequestTime" Value="15000, 45000"/>\n'
            '\t\t<vector2d Name="BuildingsBuyRequestTimeWaiting" Value="10000, 20000"/>\n'
            '\t\t<vector2d Name="BuildingsBuyRequestPriceMultiplier" Value="0.8, 1.2"/>\n'
            '\t</Properties>\n'
            '\t<Objectives>\n%s'
            '\t</Objectives>\n'
            '\t<RandomEvents>\n%s'
            '\t</RandomEvents>\n'
            '</Level>\n') % (n, street, SETTING_WORDS[p['setting']], p['setting'], unlock, '; '.join(offered_types(n)),
                             p['day'], p['init_money'], p['materials'], p['workers'],
                             ''.join('\t\t%s\n' % o for o in p['objectives']),
                             ''.join('\t\t%s\n' % e for e in p['events']))


def read_times():
    times = {}
    path = os.path.join(HERE, 'times.txt')
    if os.path.exists(path):
        for line in open(path):
            parts = line.split('#')[0].split()
            if len(parts) == 2:
                times[int(parts[0])] = int(parts[1])
    return times


def replace_block(text, begin, end, block, before):
    """Puts the block between the two marker lines, in place of an earlier one or before `before`."""
    pattern = re.compile(re.escape(begin) + '.*?' + re.escape(end) + '\n', re.S)
    whole = begin + '\n' + block + end + '\n'
    if pattern.search(text):
        return pattern.sub(lambda m: whole, text)
    index = text.rindex(before)
    return text[:index] + whole + text[index:]


def write_text(path, text, bom):
    with open(path, 'w', encoding='utf-8-sig' if bom else 'utf-8', newline='\n') as f:
        f.write(text)


def read_text(path):
    raw = open(path, 'rb').read()
    bom = raw.startswith(b'\xef\xbb\xbf')
    return raw.decode('utf-8-sig'), bom


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..', 'assets')
    times = read_times()
    for n, setting, places in HAND_MADE_MAPS:
        write_map(os.path.join(assets, 'levels', 'level%d' % n),
                  [dict(name='Place%d' % i, template=t, column=c, row=r, owned=o)
                   for i, (t, c, r, o) in enumerate(places, 1)], setting)
    scores = []
    words = []
    for n in range(FIRST, LAST + 1):
        p = plan(n)
        folder = os.path.join(assets, 'levels', 'level%d' % n)
        write_map(folder, p['places'], p['setting'])
        write_text(os.path.join(folder, 'LevelConfiguration.xml'), configuration_text(p), False)
        time = times.get(n, 300 + 12 * n)
        scores.append('\t<Level Name="level%d" Score="%d" ExpertScore="%d" Time="%d"/>\n'
                      % (n, 1000 + 250 * n, 1500 + 400 * n, time))
        for key, text in p['texts']:
            words.append('\t<s n="%s">%s</s>\n' % (key, text.replace('&', '&amp;').replace('<', '&lt;')))

    path = os.path.join(assets, 'levels', 'common', 'LevelScores.xml')
    text, bom = read_text(path)
    text = replace_block(text, '\t<!-- Levels 4 to 35: written by tools/make_levels/make_levels.py. -->',
                         '\t<!-- End of the written levels. -->', ''.join(scores), '</LevelScores>')
    write_text(path, text, bom)

    path = os.path.join(assets, 'strings', 'Dictionary.xml')
    text, bom = read_text(path)
    text = replace_block(text, '\t<!-- Objectives of levels 4 to 35: written by tools/make_levels/make_levels.py. -->',
                         '\t<!-- End of the written objectives. -->', ''.join(words), '</Dictionary>')
    write_text(path, text, bom)


if __name__ == '__main__':
    main()
