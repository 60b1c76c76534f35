"""The start-up the test servers share: a threading TCP server on
127.0.0.1 at a free port, announced as "PORT <n>" on standard output."""
import socketserver


def serve(base, handler):
    """Serves handler with a threading server over base (a TCPServer class)
    on 127.0.0.1 until the process is killed."""

    class Server(socketserver.ThreadingMixIn, base):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), handler)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()
