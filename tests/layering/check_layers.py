#!/usr/bin/env python3
"""Checks the layers' sources against their CMake libraries: no include goes
up a folder by a relative path, a layer includes only its own headers and
those of the layers its library links (directly or through another layer),
and a library links every outside library whose headers it includes.

The window's rooms are kept apart too: ui/model/ includes no Qt and no other
room; ui/shell/ model/ and the picture's commands; ui/picture/ shell/ (never
the main window itself) and model/; each tool window's room only shell/,
model/ and its own; only the files at ui/'s top know every room.

Usage: check_layers.py SOURCE_ROOT
Prints one line per fault and exits 1 when there is any."""
import pathlib
import re
import sys

LIBRARIES = {'velto_params': 'params', 'velto_palettes': 'palettes', 'velto_render': 'render',
             'velto_history': 'history', 'velto_export': 'export', 'velto_document': 'document', 'velto_film': 'film',
             'velto_variations': 'variations', 'velto_jobs': 'jobs', 'velto_library': 'library', 'velto_view': 'ui',
             'velto_cli': 'cli', 'velto022': 'app'}
# An outside header and what a library that includes it must link.
OUTSIDE = [(re.compile(r'nlohmann/'), 'nlohmann_json::nlohmann_json'), (re.compile(r'^png\.h$'), 'PNG::PNG'),
           (re.compile(r'^zlib\.h$'), 'ZLIB::ZLIB'), (re.compile(r'lib(av|sw)[a-z]*/'), 'PkgConfig::FFMPEG'),
           (re.compile(r'isa-l|igzip_lib'), 'PkgConfig::ISAL'),
           (re.compile(r'^qrencode\.h$'), 'PkgConfig::QRENCODE'), (re.compile(r'^Q[A-Za-z]+$'), 'Qt6::')]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# The rooms of ui/ each may include, besides its own.
UI_ROOMS = {'model': set(), 'shell': {'model', 'picture'}, 'picture': {'shell', 'model'}}
# What a room may not include even of a room it may: the picture's commands
# reach the main window only through the host it lends them.
UI_FORBIDDEN = {'picture': {'ui/shell/main_window.h'}}
TOOL_ROOMS = ('film_studio', 'gallery', 'palettes', 'jobs', 'variations')


def room_faults(source, root, kind, header, where):
    """The faults of one include of a file in a room of ui/."""
    parts = source.relative_to(root).parts
    if parts[0] != 'ui' or len(parts) < 3:
        return []
    room = parts[1]
    allowed = UI_ROOMS.get(room, {'shell', 'model'} if room in TOOL_ROOMS else None)
    if allowed is None:
        return []
    faults = []
    if room == 'model' and kind == '<' and re.match(r'^Q[A-Za-z]+$', header):
        faults.append(f'{where}: ui/model/ is toolkit-free, no Qt')
    if kind == '"' and header in UI_FORBIDDEN.get(room, ()):
        faults.append(f'{where}: ui/{room}/ reaches the main window only through its host')
    words = header.split('/')
    if kind == '"' and words[0] == 'ui' and len(words) > 2 and words[1] != room and words[1] not in allowed:
        reason = "another window's room" if words[1] in TOOL_ROOMS else 'not a room ui/' + room + '/ may include'
        faults.append(f'{where}: {words[1]}/ is {reason}')
    return faults


def main(root):
    root = pathlib.Path(root)
    links, texts = {}, {}
    for folder in LIBRARIES.values():
        cmake = root / folder / 'CMakeLists.txt'
        if not cmake.exists():
            continue
        texts[folder] = cmake.read_text()
        named = re.findall(r'target_link_libraries\(([^)]*)\)', texts[folder])
        links[folder] = {LIBRARIES[word] for call in named for word in call.split()[1:] if word in LIBRARIES}
    reach = {}

    def reachable(folder):
        if folder not in reach:
            reach[folder] = {folder}
            for below in links.get(folder, ()):
                reach[folder] |= reachable(below)
        return reach[folder]

    faults = []
    for folder in links:
        for source in sorted((root / folder).rglob('*.[ch]*')):
            for kind, header in INCLUDE.findall(source.read_text(errors='replace')):
                where = f'{source.relative_to(root)}: #include {kind}{header}{">" if kind == "<" else kind}'
                if header.startswith('..') or '/../' in header:
                    faults.append(f'{where}: goes up a folder by a relative path')
                    continue
                layer = header.split('/')[0]
                if kind == '"' and layer in LIBRARIES.values() and layer not in reachable(folder):
                    faults.append(f'{where}: {layer}/ is not below {folder}/')
                faults += room_faults(source, root, kind, header, where)
                for pattern, target in OUTSIDE:
                    if kind == '<' and pattern.search(header) and target not in texts[folder]:
                        faults.append(f'{where}: {folder}/CMakeLists.txt does not link {target}')
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
