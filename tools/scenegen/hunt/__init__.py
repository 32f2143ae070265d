"""The pieces of the hunt scenes, one module per part of the game:

    environment  the map's terrain and scenery groups, weather, water, ambient
                 loops and its dressing per environment (hunt set-up)
    levels       the table of the thirty levels: time limits, quarry, kills,
                 mission groups, briefings and objective lines
    level        the level controller and the mission layouts, with their
                 spawn points and player positions
    player       the player's rig, the rifle, bullet time, the rifle's widgets
    hud          the hunt screen: canvas, counters, panels, timer, briefing
    animals      what the animals need in the scene (shot hearing, the
                 player's health); the level controller spawns them
    report       the shot report's panel

Each module's objects() returns the scene objects it owns; the hunt screen's
canvas takes the rifle's widgets from player.canvas_widgets() and the
infrared button from environment.canvas_widgets().
"""
