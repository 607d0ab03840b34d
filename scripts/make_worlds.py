#!/usr/bin/env python3
"""Writes the world scenes content/scenes/Game2.json to Game5.json from the first colony
(content/scenes/Game.json) and the description of each world below.

Each later world takes the first colony's managers, menus and values and lays out a colony of its
own, harder and larger from world to world: its floor, its sealed parts and their unlock order,
a gem room, its fixed enemies and its waves, the first-unlock hint (instead of the first world's
tutorial, which stays there with the areas only it uses), and its own saved keys (its
name instead of "Game" at the head of every key that belongs to the world; the wave's own key).
Keys shared by all worlds (the player's level and experience, gems, sound, tutorial, the wave
level, the world travel values) stay as they are.
Game.json itself is never written. Run from the repository root: scripts/make_worlds.py
"""
import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"

# Each later world as a level designer lays it out, in the first colony's coordinates (x across,
# z from the nest door north, inside the colony):
#   mirror        east and west of the colony swap (the surface stays as it is)
#   colonyDepth   the colony floor's depth; the floor grows north, past the queen's chamber
#   groundWidth   the surface floor's width
#   newAreas      sealed parts of this world besides the first colony's three: centre and dig point
#                 (the dig point relative to the centre, outside the 6 x 6 seal)
#   chain         the unlock order: area, sand to dig, player experience; the last opens the gate
#   gemRoom       the gem room: its seal's centre and dig point, its sand, the chain area whose
#                 completion readies it, and its rocks (gem type, stock)
#   enemyHp       hit-point factor of the fixed enemies
#   extraEnemies  where fixed enemies stand on the surface besides the first colony's
#   waveFoodBorder  the most food dead enemies may hold for the next wave to start (waves come sooner)
WORLDS = [
    {"scene": "Game2", "mirror": False, "colonyDepth": 48, "groundWidth": 24,
     "newAreas": {"West Hall": ([-11, 0, -5.5], [3.8, 0, 0])},
     "chain": [("East Tunnel", 25, 10), ("West Tunnel", 35, 15), ("West Hall", 45, 20), ("Old Chamber", 60, 25)],
     "gemRoom": {"at": [11, 0, 17], "dig": [-3.8, 0, -1], "sand": 20, "after": "East Tunnel",
                 "rocks": [("Bronze", 6), ("Bronze", 6)]},
     "enemyHp": 2, "extraEnemies": [[-8, -1, 0]], "waveFoodBorder": 6},
    {"scene": "Game3", "mirror": True, "colonyDepth": 52, "groundWidth": 26,
     "newAreas": {"West Hall": ([-11, 0, -5.5], [3.8, 0, 0]), "North Chamber": ([0, 0, 26], [3.8, 0, -1])},
     "chain": [("West Tunnel", 35, 10), ("Old Chamber", 45, 15), ("East Tunnel", 55, 20), ("West Hall", 65, 25),
               ("North Chamber", 80, 30)],
     "gemRoom": {"at": [11, 0, 17], "dig": [-3.8, 0, -1], "sand": 30, "after": "Old Chamber",
                 "rocks": [("Bronze", 6), ("Iron", 4)]},
     "enemyHp": 3, "extraEnemies": [[-8, -1, 0], [4, -1, 1]], "waveFoodBorder": 7},
    {"scene": "Game4", "mirror": False, "colonyDepth": 56, "groundWidth": 28,
     "newAreas": {"West Hall": ([-11, 0, -5.5], [3.8, 0, 0]), "North-West Gallery": ([-11, 0, 28], [3.8, 0, -1]),
                  "North-East Gallery": ([11, 0, 28], [-3.8, 0, -1])},
     "chain": [("Old Chamber", 45, 10), ("West Hall", 55, 15), ("East Tunnel", 65, 20), ("North-West Gallery", 80, 25),
               ("West Tunnel", 90, 30), ("North-East Gallery", 110, 35)],
     "gemRoom": {"at": [0, 0, 28], "dig": [0, 0, -3.8], "sand": 40, "after": "West Hall",
                 "rocks": [("Iron", 5), ("Diamond", 3)]},
     "enemyHp": 4, "extraEnemies": [[-8, -1, 0], [4, -1, 1], [-4, -1, 1]], "waveFoodBorder": 8},
    {"scene": "Game5", "mirror": True, "colonyDepth": 60, "groundWidth": 30,
     "newAreas": {"West Hall": ([-11, 0, -5.5], [3.8, 0, 0]), "North-West Gallery": ([-11, 0, 28], [3.8, 0, -1]),
                  "North-East Gallery": ([11, 0, 28], [-3.8, 0, -1]), "Deep Chamber": ([0, 0, 34], [3.8, 0, -1])},
     "chain": [("East Tunnel", 55, 10), ("West Tunnel", 65, 15), ("North-East Gallery", 80, 20),
               ("West Hall", 90, 25), ("Old Chamber", 100, 30), ("North-West Gallery", 120, 35),
               ("Deep Chamber", 150, 40)],
     "gemRoom": {"at": [11, 0, 17], "dig": [-3.8, 0, -1], "sand": 50, "after": "North-East Gallery",
                 "rocks": [("Diamond", 4), ("Emerald", 3), ("Amethyst", 2)]},
     "enemyHp": 6, "extraEnemies": [[-8, -1, 0], [4, -1, 1], [-4, -1, 1], [0, -1, -1.5]], "waveFoodBorder": 9},
]
GEM_TYPES = ["Bronze", "Iron", "Diamond", "Emerald", "Amethyst"]
WORLD_SCENES = ["Game"] + [w["scene"] for w in WORLDS]


def walk(obj, visit, path=""):
    name = obj.get("name") or obj.get("template", "").split("/")[-1]
    here = f"{path}/{name}" if path else name
    visit(obj, here)
    for child in obj.get("children", []):
        walk(child, visit, here)


def rename_refs(value, old, new):
    """Object paths in fields that start with `old` (an object being copied) point into the copy."""
    if isinstance(value, str):
        return new + value[len(old):] if value == old or value.startswith(old + "/") else value
    if isinstance(value, list):
        return [rename_refs(v, old, new) for v in value]
    if isinstance(value, dict):
        return {k: rename_refs(v, old, new) for k, v in value.items()}
    return value


def world_key(key, scene):
    return scene + key[len("Game"):] if key.startswith("Game/") else key


def child(obj, name):
    return next(c for c in obj.get("children", []) if c.get("name") == name)


def component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def key_name(name):
    return name.replace(" ", "").replace("-", "")


def mirror(obj):
    """East and west swap: x positions and centres negate, turns about the vertical axis too."""
    transform = obj.get("transform", {})
    if "position" in transform:
        transform["position"][0] = -transform["position"][0]
    if "rotation" in transform:
        transform["rotation"][1] = -transform["rotation"][1]
        transform["rotation"][2] = -transform["rotation"][2]
    for comp in obj.get("components", []):
        center = comp.get("fields", {}).get("center")
        if center:
            center[0] = -center[0]
    for c in obj.get("children", []):
        mirror(c)


def copy_area(unlocks, source, name, at, dig):
    """A sealed part like `source` (one of the first colony's), at `at` with its dig point at `dig`."""
    old = f"Colony/Unlocks/{source}"
    group = rename_refs(copy.deepcopy(child(unlocks, source)), old, f"Colony/Unlocks/{name}")
    group["name"] = name
    group["transform"]["position"] = list(at)
    child(child(group, "Area"), "Dig")["transform"]["position"] = list(dig)
    old_key, new_key = f"Game/Unlocks/{key_name(source)}/", f"Game/Unlocks/{key_name(name)}/"
    for value in child(group, "Area")["children"]:
        for comp in value.get("components", []):
            fields = comp.get("fields", {})
            if fields.get("constID", "").startswith(old_key):
                fields["constID"] = new_key + fields["constID"][len(old_key):]
    return group


def lay_out_unlocks(unlocks, world):
    for name, (at, dig) in world["newAreas"].items():
        unlocks["children"].append(copy_area(unlocks, "West Tunnel", name, at, dig))
    order = []
    for step, (name, sand, exp) in enumerate(world["chain"]):
        area = child(child(unlocks, name), "Area")
        fields = component(area, "UnlockArea")["fields"]
        fields["unlockStep"] = step
        fields["levelExp"] = exp
        component(child(area, "Sand"), "LevelValue")["fields"]["defaultValue"] = sand
        order.append(f"Colony/Unlocks/{name}/Area")
    fields = component(unlocks, "UnlocksManager")["fields"]
    fields["unlocks"] = [{"unlockArea": a, "sandUnlock": a + "/Dig"} for a in order]
    fields["unlockNodes"] = [{"list": order}]


def gem_rock(room_path, number, count, gem_type, stock):
    name = f"Rock {number}"
    path = f"{room_path}/{name}"
    skins = [{"name": f"Skin {t}", "components": [{"type": "Animator", "fields": {"controller": "Animators/GemRock"}}]}
             for t in GEM_TYPES]
    return {"name": name, "transform": {"position": [(number - (count + 1) / 2) * 2.0, 0, 0]},
            "components": [{"type": "GemRock", "fields": {
                "skins": [f"{path}/Skin {t}" for t in GEM_TYPES], "gemCount": f"{path}/Gems",
                "myWorkSpace": f"{path}/Zone", "gemType": gem_type}}],
            "children": skins + [
                {"name": "Gems", "components": [{"type": "LevelValue", "fields": {
                    "constID": f"Game/GemRoom/Rock{number}/GemCount", "defaultValue": stock}}]},
                {"name": "Zone", "layer": "WorkSpace", "components": [
                    {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.6, 1, 1.6], "center": [0, 0.5, 0]}},
                    {"type": "WorkSpace", "fields": {"type": "GetGem", "baseWorkTime": 1, "workCollider": f"{path}/Zone",
                                                     "isDontAutoRemove": True}}]}]}


def gem_room(unlocks, room):
    """The gem room: a seal of its own (outside the unlock order) and the rocks behind it, shown once
    the seal is dug out."""
    seal = rename_refs(copy.deepcopy(child(unlocks, "West Tunnel")), "Colony/Unlocks/West Tunnel", "Colony/Gem Room/Seal")
    seal["name"] = "Seal"
    seal.pop("transform", None)
    area = child(seal, "Area")
    child(area, "Dig")["transform"]["position"] = list(room["dig"])
    fields = component(area, "UnlockArea")["fields"]
    fields["unlockStep"] = 0
    fields["levelExp"] = 0
    for value, key in (("Sand", "Game/GemRoom/Sand"), ("Mode", "Game/GemRoom/Mode")):
        component(child(area, value), "LevelValue")["fields"]["constID"] = key
    component(child(area, "Sand"), "LevelValue")["fields"]["defaultValue"] = room["sand"]
    rocks = [gem_rock("Colony/Gem Room/Room", n, len(room["rocks"]), t, stock) for n, (t, stock) in enumerate(room["rocks"], start=1)]
    return {"name": "Gem Room", "transform": {"position": list(room["at"])},
            "components": [{"type": "GemRockPack", "fields": {
                "area": "Colony/Gem Room/Seal/Area", "gemRoom": "Colony/Gem Room/Room",
                "gemRocks": [f"Colony/Gem Room/Room/{r['name']}" for r in rocks],
                "parentUnlock": f"Colony/Unlocks/{room['after']}/Area"}}],
            "children": [seal, {"name": "Room", "active": False, "children": rocks}]}


def make_world(base, world, index):
    scene = world["scene"]
    doc = copy.deepcopy(base)
    objects = doc["objects"]
    # The tutorial and the parts of the colony that only it uses belong to the first world; later
    # worlds open the upgrade menu's entry zone from the start and have the first-unlock hint.
    objects[:] = [o for o in objects if o["name"] != "Tutorial"]
    top = {o["name"]: o for o in objects}
    child(top["Upgrade Room"], "Entry Zone").pop("active", None)

    colony = top["Colony"]
    floor = child(colony, "Floor")
    depth = component(floor, "NavFloor")["fields"]["size"][2]
    component(floor, "NavFloor")["fields"]["size"][2] = world["colonyDepth"]
    floor["transform"]["position"][2] += (world["colonyDepth"] - depth) / 2
    unlocks = child(colony, "Unlocks")
    lay_out_unlocks(unlocks, world)
    colony["children"].append(gem_room(unlocks, world["gemRoom"]))
    if world["mirror"]:
        for c in colony["children"]:
            mirror(c)
        mirror(top["Upgrade Room"])

    surface = top["Surface"]
    component(child(surface, "Ground"), "NavFloor")["fields"]["size"][0] = world["groundWidth"]
    caterpillar = child(surface, "Caterpillar")
    # The first colony's fixed enemies, one per enemy kind in the kinds' order, come first.
    enemies = list(component(child(top["Services"], "EnemyManager"), "EnemyManager")["fields"]["constEnemies"])
    for n, position in enumerate(world["extraEnemies"], start=2):
        name = f"Caterpillar {n}"
        extra = rename_refs(copy.deepcopy(caterpillar), "Surface/Caterpillar", f"Surface/{name}")
        extra["name"] = name
        extra["transform"]["position"] = position
        surface["children"].append(extra)
        enemies.append(f"Surface/{name}")

    services = top["Services"]
    services["children"] += [
        {"name": "GemUnlockManager", "components": [{"type": "GemUnlockManager", "fields": {
            "gemRockPacks": ["Colony/Gem Room"]}}]},
        {"name": "GemRockManager", "components": [{"type": "GemRockManager", "fields": {
            "antsManager": "Services/AntsManager",
            "gemRocks": [f"Colony/Gem Room/Room/Rock {n}" for n in range(1, len(world["gemRoom"]["rocks"]) + 1)]}}]}]
    objects.append({"name": "First Unlock Tutorial", "components": [{"type": "FirstUnlockTutorial"}]})

    def visit(obj, path):
        for comp in obj.get("components", []):
            fields = comp.setdefault("fields", {})
            kind = comp["type"]
            if kind == "LevelValue":
                if "constID" in fields:
                    fields["constID"] = world_key(fields["constID"], scene)
                elif path.startswith("Surface/"):
                    # An enemy's values are keyed by its path in its world.
                    fields["constID"] = f"{scene}/{path[len('Surface/'):]}"
                if path.endswith("/HitPoint/HP"):
                    fields["defaultValue"] = int(fields.get("defaultValue", 0) * world["enemyHp"])
            if kind == "ItemBox" and "myPath" in fields:
                fields["myPath"] = world_key(fields["myPath"], scene) if fields["myPath"].startswith("Game/") else f"{scene}/{fields['myPath']}"
            if kind == "GameScene":
                fields["sceneLevel"] = index
                fields["gemUnlockManager"] = "Services/GemUnlockManager"
                fields["gemRockManager"] = "Services/GemRockManager"
            if kind == "EnemyManager":
                fields["constEnemies"] = enemies
            if kind == "WaveManager":
                fields["saveKey"] = f"{scene}/WaveEnemySaves"
                fields["enemyKeySuffix"] = scene
                fields["waveFoodBorder"] = world["waveFoodBorder"]
            if kind == "StageManager":
                fields["stageParams"] = [{"StageChangeButtonTemplate": f"UI/Worlds/World{i + 1}"} for i in range(len(WORLD_SCENES))]
        for override in obj.get("overrides", []):
            fields = override.get("fields", {})
            if "constID" in fields:
                fields["constID"] = world_key(fields["constID"], scene)
            if "myPath" in fields:
                fields["myPath"] = world_key(fields["myPath"], scene) if fields["myPath"].startswith("Game/") else f"{scene}/{fields['myPath']}"

    for obj in objects:
        walk(obj, visit)
    return doc


def dump(doc):
    # One object per line at the top two levels, as the hand-written scene is laid out.
    lines = ['{"objects": [']
    tops = []
    for obj in doc["objects"]:
        children = obj.get("children")
        if not children:
            tops.append("  " + json.dumps(obj))
            continue
        head = {k: v for k, v in obj.items() if k != "children"}
        text = "  " + json.dumps(head)[:-1] + ', "children": [\n'
        text += ",\n".join("      " + json.dumps(child) for child in children)
        text += "\n  ]}"
        tops.append(text)
    lines.append(",\n".join(tops))
    lines.append("]}")
    return "\n".join(lines) + "\n"


def main():
    base = json.loads((SCENES / "Game.json").read_text())
    for index, world in enumerate(WORLDS, start=1):
        (SCENES / f"{world['scene']}.json").write_text(dump(make_world(base, world, index)))


if __name__ == "__main__":
    main()
