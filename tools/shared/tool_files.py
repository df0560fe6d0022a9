"""How the generators of the resource bundle write their files."""
import os


def write_atomically(path, data):
    """Writes `data` (bytes) to `path` through a temporary file beside it, so that a build
    stopped half-way never leaves a half-written file under the final name."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temporary = path + ".part"
    with open(temporary, "wb") as file:
        file.write(data)
    os.replace(temporary, path)
