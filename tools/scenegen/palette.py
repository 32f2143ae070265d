"""The colours the menus and the hunt screen share, so the two read as one game."""
CREAM = [0.95, 0.92, 0.84, 1]
MUTED = [0.72, 0.74, 0.68, 1]
AMBER = [0.96, 0.72, 0.28, 1]
DARK_TEXT = [0.1, 0.08, 0.05, 1]
