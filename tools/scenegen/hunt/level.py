"""Scene objects of the hunt: the level controller, missions and tables."""


def objects(env="forest"):
    return []
