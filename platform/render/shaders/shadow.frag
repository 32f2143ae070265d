// The sun's shadow map: casters write their depth and nothing else.
void main() {}
