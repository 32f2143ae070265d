"""The pieces of the second game scene, "Game_Play_KV1": a short hunt in
staged objectives on the hunt's own forest, rifle and screen.

    rigs        the two player rigs, chosen by the stored "Selection"
    objectives  the objective handler, its level data for every level
                index, the spawn points, the checkpoint and the guard dog,
                and its widgets (kill counter, message box, fade)

The hunt's modules (tools/scenegen/hunt/) are imported, never copied.
"""
