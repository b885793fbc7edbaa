#!/usr/bin/env python3
"""A synthetic game install shaped like a fresh 1.20.1, for the download benchmarks.

  make_install.py serve ROOT
      Writes the files a server hands out under ROOT (random bytes from a fixed seed, about
      350 MB): the client jar, 52 libraries, the asset index "5" and its 3,564 objects (3,587
      entries: some hashes are used twice), and the logging configuration. Also writes
      ROOT/files.json, the list of every file with its place, size and SHA-1.

  make_install.py client ROOT BASE_URL GAME_DIR ARIA2_LIST [LIST_FOLDER]
      For a server of ROOT at BASE_URL (ending in "/"): writes the version manifest
      GAME_DIR/versions/bench-1.20.1/bench-1.20.1.json, and an aria2c input file that fetches
      the same files into the same places below its download folder (-d) with their SHA-1
      checksums. With LIST_FOLDER, also serves that manifest as an official version list does:
      ROOT/LIST_FOLDER/mc/game/version_manifest_v2.json naming it with its SHA-1, for an
      install from BASE_URL/LIST_FOLDER/.

The sizes follow the profile of the real version, halved: a 11.5 MB client jar; libraries of
29 MB with two large ones; asset objects with a median near 10 KB, about 40 % under 8 KiB, and
67 large objects holding 70 % of the asset bytes.
"""

import hashlib
import json
import math
import os
import random
import sys

SEED = 1201
VERSION = "bench-1.20.1"
INDEX_ID = "5"
SCALE = 0.49  # 350 MB of the real 710 MB

OBJECTS = 3564
DUPLICATE_NAMES = 23
LARGE_OBJECTS = 67
LARGE_BYTES = 439_000_000
SMALL_MEDIAN = 19_657
SMALL_SIGMA = 1.42
LIBRARY_SIZES = [23_400_000, 14_000_000]  # the two that dominate
OTHER_LIBRARIES = 50
OTHER_LIBRARY_BYTES = 58_068_239 - sum(LIBRARY_SIZES)
CLIENT_BYTES = 23_028_853
LOG_CONFIG_BYTES = 888


def scaled(size):
    return max(1, int(size * SCALE))


def sizes_of_objects(rng):
    """The asset object sizes, before scaling: a log-normal body below 1 MiB and a heavy tail."""
    small = []
    while len(small) < OBJECTS - LARGE_OBJECTS:
        size = int(math.exp(rng.gauss(math.log(SMALL_MEDIAN), SMALL_SIGMA)))
        if 16 <= size < 1 << 20:
            small.append(size)
    # The tail: log-uniform between 1 MiB and 30 MB, then stretched to the real total.
    raw = [math.exp(rng.uniform(math.log(1.05 * (1 << 20)), math.log(30e6))) for _ in range(LARGE_OBJECTS)]
    stretch = LARGE_BYTES / sum(raw)
    large = [int(size * stretch) for size in raw]
    sizes = small + large
    rng.shuffle(sizes)
    return sizes


def sizes_of_libraries(rng):
    weights = [rng.uniform(0.2, 3.0) ** 2 for _ in range(OTHER_LIBRARIES)]
    stretch = OTHER_LIBRARY_BYTES / sum(weights)
    return LIBRARY_SIZES + [int(w * stretch) for w in weights]


class Writer:
    def __init__(self, root):
        self.root = root
        self.files = []

    def put(self, place, data, **extra):
        path = os.path.join(self.root, place)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        entry = {"place": place, "size": len(data), "sha1": hashlib.sha1(data).hexdigest()}
        entry.update(extra)
        self.files.append(entry)
        return entry


def serve(root):
    rng = random.Random(SEED)
    writer = Writer(root)
    writer.put("client/client.jar", rng.randbytes(scaled(CLIENT_BYTES)), kind="client")
    for number, size in enumerate(sizes_of_libraries(rng)):
        path = f"org/bench/lib{number}/1.0/lib{number}-1.0.jar"
        writer.put("libraries/" + path, rng.randbytes(scaled(size)), kind="library", path=path,
                   name=f"org.bench:lib{number}:1.0")
    writer.put("log_configs/client-1.12.xml", rng.randbytes(LOG_CONFIG_BYTES), kind="logging")

    objects = {}
    hashes = []
    for number, size in enumerate(sizes_of_objects(rng)):
        data = rng.randbytes(scaled(size))
        sha1 = hashlib.sha1(data).hexdigest()
        writer.put(f"assets/{sha1[:2]}/{sha1}", data, kind="object")
        name = f"minecraft/sounds/bench/s{number}.ogg"
        objects[name] = {"hash": sha1, "size": len(data)}
        hashes.append((sha1, len(data)))
    for number in range(DUPLICATE_NAMES):
        sha1, size = hashes[rng.randrange(len(hashes))]
        objects[f"minecraft/lang/again{number}.json"] = {"hash": sha1, "size": size}
    index = json.dumps({"objects": objects}, separators=(",", ":")).encode()
    writer.put(f"indexes/{INDEX_ID}.json", index, kind="index",
               totalSize=sum(entry["size"] for entry in objects.values()))

    with open(os.path.join(root, "files.json"), "w") as out:
        json.dump(writer.files, out)
    total = sum(entry["size"] for entry in writer.files)
    print(f"{len(writer.files)} files, {total / 1e6:.1f} MB in {root}")


def client(root, base, game, aria2_list, list_folder=None):
    with open(os.path.join(root, "files.json")) as source:
        files = json.load(source)

    def described(entry):
        return {"sha1": entry["sha1"], "size": entry["size"], "url": base + entry["place"]}

    manifest = {
        "id": VERSION,
        "type": "release",
        "mainClass": "net.minecraft.client.main.Main",
        "minecraftArguments": "--username ${auth_player_name} --version ${version_name}",
        "assets": INDEX_ID,
        "libraries": [],
    }
    targets = []  # (entry, place below the game folder)
    for entry in files:
        kind = entry["kind"]
        if kind == "client":
            manifest["downloads"] = {"client": described(entry)}
            targets.append((entry, f"versions/{VERSION}/{VERSION}.jar"))
        elif kind == "library":
            artifact = described(entry)
            artifact["path"] = entry["path"]
            manifest["libraries"].append({"name": entry["name"], "downloads": {"artifact": artifact}})
            targets.append((entry, "libraries/" + entry["path"]))
        elif kind == "logging":
            manifest["logging"] = {"client": {
                "argument": "-Dlog4j.configurationFile=${path}", "type": "log4j2-xml",
                "file": dict(described(entry), id="client-1.12.xml")}}
            targets.append((entry, "assets/log_configs/client-1.12.xml"))
        elif kind == "index":
            manifest["assetIndex"] = dict(described(entry), id=INDEX_ID,
                                          totalSize=entry["totalSize"])
            targets.append((entry, f"assets/indexes/{INDEX_ID}.json"))
        else:
            sha1 = entry["sha1"]
            targets.append((entry, f"assets/objects/{sha1[:2]}/{sha1}"))

    folder = os.path.join(game, "versions", VERSION)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, VERSION + ".json"), "w") as out:
        json.dump(manifest, out, indent=1)
    if list_folder:
        text = json.dumps(manifest, indent=1).encode()
        packages = os.path.join(root, list_folder, "packages")
        os.makedirs(packages, exist_ok=True)
        with open(os.path.join(packages, VERSION + ".json"), "wb") as out:
            out.write(text)
        listing = {"latest": {"release": VERSION, "snapshot": VERSION}, "versions": [{
            "id": VERSION, "type": "release",
            "url": f"{base}{list_folder}/packages/{VERSION}.json",
            "time": "2023-06-12T13:25:51+00:00", "releaseTime": "2023-06-12T13:25:51+00:00",
            "sha1": hashlib.sha1(text).hexdigest(), "complianceLevel": 1}]}
        game_list = os.path.join(root, list_folder, "mc", "game")
        os.makedirs(game_list, exist_ok=True)
        with open(os.path.join(game_list, "version_manifest_v2.json"), "w") as out:
            json.dump(listing, out)
    with open(aria2_list, "w") as out:
        for entry, place in targets:
            out.write(f"{base}{entry['place']}\n  out={place}\n"
                      f"  checksum=sha-1={entry['sha1']}\n")


def main(argv):
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
    elif len(argv) in (6, 7) and argv[1] == "client":
        client(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
