#!/usr/bin/python3
"""Opens the encrypted files of the case store with python3-cryptography, written from
the file formats alone, so the tests can check our sealing against another library.

    open_case_files.py vault KEY_HEX VAULT_FILE OUT_FILE
        the vault: nonce (12), cipher text, tag (16), no associated data.
    open_case_files.py archive KEY_HEX FOLDER CASE_ID ATTACHMENT_ID COUNT LABEL PREFIX OUT_FOLDER
        the attachment folder's 0.aes … COUNT-1.aes into OUT_FOLDER/0.dcm …: HKDF-SHA-256
        of the vault key (salt: the attachment id, info: LABEL); each file a 4-byte
        little-endian length L and boxes of 4 MiB of plain text bound to
        PREFIX + "case|attachment|count|index|offset|L".
Ends with status 1 and a message when anything does not open.
"""
import os
import struct
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

CHUNK = 4194304
MAX_LENGTH = 1024000000


def open_vault(key, source, target):
    with open(source, "rb") as file:
        data = file.read()
    plain = AESGCM(key).decrypt(data[:12], data[12:], None)
    with open(target, "wb") as file:
        file.write(plain)


def open_archive(key, folder, case_id, attachment_id, count, label, prefix, target):
    file_key = HKDF(hashes.SHA256(), 32, attachment_id.encode(), label.encode()).derive(key)
    box = AESGCM(file_key)
    os.mkdir(target, 0o700)
    for index in range(count):
        with open(os.path.join(folder, f"{index}.aes"), "rb") as file:
            data = file.read()
        (length,) = struct.unpack("<I", data[:4])
        if not 1 <= length <= MAX_LENGTH:
            raise ValueError(f"file {index}: length {length}")
        at = 4
        plain = bytearray()
        for offset in range(0, length, CHUNK):
            size = min(length - offset, CHUNK)
            chunk = data[at:at + size + 28]
            aad = f"{prefix}{case_id}|{attachment_id}|{count}|{index}|{offset}|{length}".encode()
            plain += box.decrypt(chunk[:12], chunk[12:], aad)
            at += size + 28
        if at != len(data):
            raise ValueError(f"file {index}: {len(data) - at} bytes after the last chunk")
        with open(os.path.join(target, f"{index}.dcm"), "wb") as file:
            file.write(plain)


def main(arguments):
    kind, key = arguments[0], bytes.fromhex(arguments[1])
    if kind == "vault":
        open_vault(key, arguments[2], arguments[3])
    elif kind == "archive":
        folder, case_id, attachment_id, count, label, prefix, target = arguments[2:9]
        open_archive(key, folder, case_id, attachment_id, int(count), label, prefix, target)
    else:
        raise ValueError(f"unknown kind {kind}")


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except Exception as error:  # noqa: BLE001 - every failure is a test failure
        print(f"open_case_files: {error!r}", file=sys.stderr)
        sys.exit(1)
