"""The pieces of the hunt scenes, one module per part of the game:

    environment  terrain, sky, scenery groups, spawn points (hunt set-up)
    level        the level controller, missions and the per-level tables
    player       the player's rig, the rifle, bullet time, the rifle's widgets
    hud          the hunt screen: canvas, counters, panels, timer, briefing
    animals      the animals placed in the scene and the templates spawned

Each module's objects() returns the scene objects it owns; the hunt screen's
canvas takes the rifle's widgets from player.canvas_widgets().
"""
