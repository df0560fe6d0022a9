#!/usr/bin/python3
"""Times VTK (Debian's python3-vtk9) drawing triangle meshes, for the atlas frame benchmark.

Usage: vtk_mesh_draw_timing.py REQUEST

REQUEST is a text file:
    size WIDTH HEIGHT
    samples N                         multisampling of the window
    background R G B
    camera PX PY PZ FX FY FZ UX UY UZ ANGLE NEAR FAR   position, focal point, view up,
                                      vertical view angle in degrees, clipping range
    parallel SCALE                    a parallel projection SCALE high above and below
                                      the focal point instead of the view angle (optional)
    offscreen 1                       draw into an offscreen buffer, not a window (optional)
    light PX PY PZ INTENSITY          a point light without fall-off (optional)
    directional DX DY DZ INTENSITY    a directional light shining along D (any number)
    ambient STRENGTH                  the ambient part of every surface, × its colour
    mode first|steady
    kept PATH R G B [opacity O] [pbr ROUGHNESS METALLIC]
                                      a mesh drawn before the timing and left in place,
                                      opaque and Gouraud-shaded unless told otherwise
    added PATH R G B [...]            first: a mesh added anew before each timed frame
Each mesh file is one of support/mesh_file.h (read by vtk_mesh_file.py).

Every mesh is read into memory first. The window draws the kept meshes and a few frames
to warm up; then the script writes "ready" to standard output and times one repetition
for each line "frame" it reads from standard input, writing its seconds as one line, until
its input ends. So the caller can take turns with its own frames, and both meet the same
load of the machine. Mode "first": a repetition makes the added meshes' polygon data,
mappers and actors from the arrays in memory, renders once and waits for the GPU (the time
of the repetition), then removes them again. Mode "steady": a repetition renders the kept
meshes once more.
"""
import sys
import time

from vtkmodules.vtkRenderingCore import vtkActor, vtkLight, vtkPolyDataMapper, vtkRenderer, vtkRenderWindow
import vtkmodules.vtkRenderingOpenGL2  # noqa: F401  (the OpenGL back end)

from vtk_mesh_file import polygon_data, read_mesh

WARM_UP_FRAMES = 5


def look(words):
    """The colour and the optional opacity and physically based shading of a mesh line."""
    result = {"colour": tuple(float(w) for w in words[0:3]), "opacity": 1.0, "pbr": None}
    at = 3
    while at < len(words):
        if words[at] == "opacity":
            result["opacity"] = float(words[at + 1])
            at += 2
        elif words[at] == "pbr":
            result["pbr"] = (float(words[at + 1]), float(words[at + 2]))
            at += 3
        else:
            raise SystemExit(f"unknown mesh setting {words[at]!r}")
    return result


def actor(mesh, shading, ambient):
    mapper = vtkPolyDataMapper()
    mapper.SetInputData(polygon_data(*mesh))
    mapper.ScalarVisibilityOff()
    shown = vtkActor()
    shown.SetMapper(mapper)
    surface = shown.GetProperty()
    surface.SetColor(*shading["colour"])
    surface.SetAmbientColor(*shading["colour"])
    surface.SetAmbient(ambient)
    surface.SetDiffuse(1)
    surface.SetSpecular(0)
    surface.SetOpacity(shading["opacity"])
    if shading["pbr"]:
        surface.SetInterpolationToPBR()
        surface.SetRoughness(shading["pbr"][0])
        surface.SetMetallic(shading["pbr"][1])
    surface.BackfaceCullingOff()
    return shown


def main(request_path):
    kept, added, directional = [], [], []
    settings = {}
    with open(request_path) as request:
        for line in request:
            words = line.split()
            if not words:
                continue
            if words[0] in ("kept", "added"):
                (kept if words[0] == "kept" else added).append((read_mesh(words[1]), look(words[2:])))
            elif words[0] == "directional":
                directional.append([float(w) for w in words[1:5]])
            else:
                settings[words[0]] = words[1:]

    width, height = (int(w) for w in settings["size"])
    camera_values = [float(w) for w in settings["camera"]]
    ambient = float(settings["ambient"][0])

    window = vtkRenderWindow()
    window.SetSize(width, height)
    window.SetMultiSamples(int(settings["samples"][0]))
    if "offscreen" in settings:
        window.SetOffScreenRendering(1)
    renderer = vtkRenderer()
    renderer.SetBackground(*(float(w) for w in settings["background"]))
    renderer.AutomaticLightCreationOff()
    if "light" in settings:
        light_values = [float(w) for w in settings["light"]]
        light = vtkLight()
        light.SetLightTypeToSceneLight()
        light.SetPositional(True)
        light.SetConeAngle(180)
        light.SetPosition(*light_values[0:3])
        light.SetIntensity(light_values[3])
        renderer.AddLight(light)
    for dx, dy, dz, intensity in directional:
        light = vtkLight()
        light.SetLightTypeToSceneLight()
        light.SetPositional(False)
        light.SetPosition(-dx, -dy, -dz)
        light.SetFocalPoint(0, 0, 0)
        light.SetIntensity(intensity)
        renderer.AddLight(light)
    window.AddRenderer(renderer)
    camera = renderer.GetActiveCamera()
    camera.SetPosition(*camera_values[0:3])
    camera.SetFocalPoint(*camera_values[3:6])
    camera.SetViewUp(*camera_values[6:9])
    camera.SetViewAngle(camera_values[9])
    camera.SetClippingRange(camera_values[10], camera_values[11])
    if "parallel" in settings:
        camera.ParallelProjectionOn()
        camera.SetParallelScale(float(settings["parallel"][0]))

    def render():
        window.Render()
        window.WaitForCompletion()

    for mesh, shading in kept:
        renderer.AddActor(actor(mesh, shading, ambient))
    for _ in range(WARM_UP_FRAMES):
        render()

    def repetition():
        if settings["mode"][0] != "first":
            begin = time.perf_counter()
            render()
            return time.perf_counter() - begin
        begin = time.perf_counter()
        actors = [actor(mesh, shading, ambient) for mesh, shading in added]
        for shown in actors:
            renderer.AddActor(shown)
        render()
        seconds = time.perf_counter() - begin
        for shown in actors:
            renderer.RemoveActor(shown)
        render()
        return seconds

    print("ready", flush=True)
    for line in sys.stdin:
        if line.strip() == "frame":
            print(repetition(), flush=True)


if __name__ == "__main__":
    main(sys.argv[1])
