#!/usr/bin/python3
"""Writes and reads a comment queue with Python's json module, for the feedback benchmark.

Usage: python_json_queue_timing.py QUEUE_JSON FOLDER

Reads the queue once (a JSON array, as the benchmark wrote it), untimed, and prints
"ready COUNT". Then every line on standard input is one command:
    write  encodes the queue compactly (UTF-8, non-ASCII text unescaped), writes it to a new
           file in FOLDER, fsyncs it and renames it over FOLDER/queue.json, as a settings
           store saves; prints its seconds and the bytes written.
    read   reads FOLDER/queue.json and decodes it; prints its seconds and the records read.
The process ends at the end of its input.
"""
import json
import os
import sys
import time


def write(queue, folder):
    begin = time.perf_counter()
    data = json.dumps(queue, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    temporary = os.path.join(folder, "queue.json.new")
    with open(temporary, "wb") as file:
        file.write(data)
        file.flush()
        os.fsync(file.fileno())
    os.replace(temporary, os.path.join(folder, "queue.json"))
    return time.perf_counter() - begin, len(data)


def read(folder):
    begin = time.perf_counter()
    with open(os.path.join(folder, "queue.json"), "rb") as file:
        queue = json.loads(file.read())
    return time.perf_counter() - begin, len(queue)


def main(arguments):
    with open(arguments[0], "rb") as file:
        queue = json.loads(file.read())
    folder = arguments[1]
    print("ready", len(queue), flush=True)
    for line in sys.stdin:
        command = line.strip()
        if command == "write":
            seconds, size = write(queue, folder)
        elif command == "read":
            seconds, size = read(folder)
        else:
            raise SystemExit(f"unknown command: {line!r}")
        print(repr(seconds), size, flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1:])
