-- The demo's scene around a home: no environment models yet, a name the
-- scene can be asked for.
g_scene_name = "garden"
