#!/usr/bin/python3
"""A stand-in for a chat-model service on this machine, so that the assistant screen can be
tried where no model runs. It is not a model: it never reads the question, and every chat
request gets the same short Russian sentence saying so.

    model_stand_in.py [--port PORT] [--prefix PATH]

Listens on 127.0.0.1 only (never on another address), port 1234 unless PORT is given (0: any
free port). Prints the endpoint to give the program, e.g. "http://127.0.0.1:1234", as its
first line, then one line per request on standard error, until Ctrl+C.

Answers both APIs the assistant speaks, after PATH when given ("/lm" serves "/lm/v1/models"):
    GET  v1/models             {"object": "list", "data": [{"id": MODEL, ...}]}
    POST v1/chat/completions   {"choices": [{"message": {"role": "assistant", "content": REPLY}}], ...}
    GET  api/tags              {"models": [{"name": MODEL, ...}]}
    POST api/chat              {"message": {"role": "assistant", "content": REPLY}, "done": true, ...}
A chat request whose body is not a JSON object gets 400; every other method or path 404.
"""
import argparse
import http.server
import json
import sys

MODEL = "thinkingmachines/Inkling-2-Mini"
REPLY = "Это локальная заглушка сервиса модели, а не модель: вопрос не прочитан, и ответ всегда один и тот же."
ADDRESS = "127.0.0.1"
# More than any question with its chat and comments; a larger body is refused unread.
MAX_BODY = 8_000_000


def model_list():
    return {"object": "list", "data": [{"id": MODEL, "object": "model", "owned_by": "stand-in"}]}


def model_tags():
    return {"models": [{"name": MODEL, "model": MODEL}]}


def completion():
    message = {"role": "assistant", "content": REPLY}
    return {"object": "chat.completion", "model": MODEL,
            "choices": [{"index": 0, "message": message, "finish_reason": "stop"}]}


def ollama_chat():
    return {"model": MODEL, "message": {"role": "assistant", "content": REPLY}, "done": True}


ANSWERS = {
    ("GET", "v1/models"): model_list,
    ("GET", "api/tags"): model_tags,
    ("POST", "v1/chat/completions"): completion,
    ("POST", "api/chat"): ollama_chat,
}


def make_handler(prefix):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def answer(self, method):
            path = self.path.split("?", 1)[0]
            route = path[len(prefix) + 1:] if path.startswith(prefix + "/") else None
            make = ANSWERS.get((method, route))
            if make is None:
                self.close_connection = True  # a body it may have sent is not read
                self.reply(404, {"error": "not found"})
            elif method == "POST" and not self.read_json_object():
                self.reply(400, {"error": "the body is not a JSON object"})
            else:
                self.reply(200, make())

        def read_json_object(self):
            try:
                length = int(self.headers.get("Content-Length", "0"))
            except ValueError:
                length = -1
            if length < 0 or length > MAX_BODY:
                self.close_connection = True
                return False
            try:
                return isinstance(json.loads(self.rfile.read(length)), dict)
            except ValueError:
                return False

        def reply(self, status, document):
            body = json.dumps(document, ensure_ascii=False).encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            self.answer("GET")

        def do_POST(self):
            self.answer("POST")

        def do_PUT(self):
            self.answer("PUT")

        def do_DELETE(self):
            self.answer("DELETE")

    return Handler


def main():
    parser = argparse.ArgumentParser(description="A chat-model service stand-in on 127.0.0.1 (not a model).")
    parser.add_argument("--port", type=int, default=1234, help="the port (default 1234; 0: any free port)")
    parser.add_argument("--prefix", default="", help='a path the APIs are served under, e.g. "/lm"')
    arguments = parser.parse_args()
    prefix = arguments.prefix.rstrip("/")
    if prefix and not prefix.startswith("/"):
        prefix = "/" + prefix
    server = http.server.ThreadingHTTPServer((ADDRESS, arguments.port), make_handler(prefix))
    server.daemon_threads = True
    print(f"http://{ADDRESS}:{server.server_address[1]}{prefix}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
