#!/usr/bin/env python3
"""Writes the world scenes content/scenes/Game2.json to Game5.json from the first colony
(content/scenes/Game.json) and the description of each world below.

Each later world is the first colony made harder and larger: more sand in its unlock areas, more
and stronger fixed enemies on its surface, and its own saved keys (its name instead of "Game" at
the head of every key that belongs to the world). Keys shared by all worlds (the player's level
and experience, gems, sound, tutorial, waves, the world travel values) stay as they are.
Game.json itself is never written. Run from the repository root: scripts/make_worlds.py
"""
import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"

# Per world: sand factor of the unlock areas, hit-point factor of the fixed enemies, where the
# extra fixed enemies stand on the surface, and the food slot count added to the feeder room.
WORLDS = [
    {"scene": "Game2", "sand": 1.5, "hp": 2, "extraEnemies": [[-8, -1, 0]]},
    {"scene": "Game3", "sand": 2.0, "hp": 3, "extraEnemies": [[-8, -1, 0], [4, -1, 1]]},
    {"scene": "Game4", "sand": 3.0, "hp": 4, "extraEnemies": [[-8, -1, 0], [4, -1, 1], [-4, -1, 1]]},
    {"scene": "Game5", "sand": 4.0, "hp": 6, "extraEnemies": [[-8, -1, 0], [4, -1, 1], [-4, -1, 1], [0, -1, -1.5]]},
]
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


def make_world(base, world, index):
    scene = world["scene"]
    doc = copy.deepcopy(base)
    objects = doc["objects"]

    surface = next(o for o in objects if o["name"] == "Surface")
    caterpillar = next(c for c in surface["children"] if c["name"] == "Caterpillar")
    enemies = ["Surface/Caterpillar"]
    for n, position in enumerate(world["extraEnemies"], start=2):
        name = f"Caterpillar {n}"
        extra = rename_refs(copy.deepcopy(caterpillar), "Surface/Caterpillar", f"Surface/{name}")
        extra["name"] = name
        extra["transform"]["position"] = position
        surface["children"].append(extra)
        enemies.append(f"Surface/{name}")

    def visit(obj, path):
        for component in obj.get("components", []):
            fields = component.setdefault("fields", {})
            kind = component["type"]
            if kind == "LevelValue":
                if "constID" in fields:
                    fields["constID"] = world_key(fields["constID"], scene)
                elif path.startswith("Surface/"):
                    # An enemy's values are keyed by its path in its world.
                    fields["constID"] = f"{scene}/{path[len('Surface/'):]}"
                if path.endswith("/Sand") and "defaultValue" in fields and "/Unlocks/" in fields.get("constID", ""):
                    fields["defaultValue"] = int(round(fields["defaultValue"] * world["sand"]))
                if path.endswith("/HitPoint/HP"):
                    fields["defaultValue"] = int(fields.get("defaultValue", 0) * world["hp"])
            if kind == "ItemBox" and "myPath" in fields:
                fields["myPath"] = world_key(fields["myPath"], scene) if fields["myPath"].startswith("Game/") else f"{scene}/{fields['myPath']}"
            if kind == "GameScene":
                fields["sceneLevel"] = index
            if kind == "EnemyManager":
                fields["constEnemies"] = enemies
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
