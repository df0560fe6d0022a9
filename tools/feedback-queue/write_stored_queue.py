#!/usr/bin/python3
"""Writes a comment queue in the form the assistant stores it, from the form's description
alone, with Python's own json and datetime, so the tests can check our reading and writing
against another implementation.

    write_stored_queue.py OUT_FOLDER
        OUT_FOLDER/stored.json: a compact JSON array of records ("id" upper-case UUID text,
        "date" seconds with fraction since 2001-01-01T00:00:00Z as a number, "comment",
        "context", "modelID", "status", "candidateWeights" only on some records);
        OUT_FOLDER/export-records.json: the same records as an export lists them (dates as
        "YYYY-MM-DDTHH:MM:SSZ" in UTC, the fraction dropped).
"""
import datetime
import json
import math
import os
import sys
import uuid

ORIGIN = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)


def seconds_since_origin(moment):
    return (moment - ORIGIN).total_seconds()


def internet_date(seconds):
    return (ORIGIN + datetime.timedelta(seconds=math.floor(seconds))).strftime("%Y-%m-%dT%H:%M:%SZ")


def records():
    utc = datetime.timezone.utc
    moments = [
        datetime.datetime(2026, 12, 20, 10, 15, 30, 250000, tzinfo=utc),
        datetime.datetime(2024, 2, 29, 23, 59, 59, 999999, tzinfo=utc),
        datetime.datetime(1999, 12, 31, 23, 59, 59, 500000, tzinfo=utc),
        datetime.datetime(2001, 1, 1, tzinfo=utc),
    ]
    texts = [
        ("Не путать  L5 и S1.\nПроверить отрицание «нет»", "Случай: Ombrisk-7\tЭтап: доступ "),
        ("Кавычки \" и обратная черта \\", ""),
        ("Единицы: 3 мм, 12°", "Контекст с «ёлочками»"),
        ("ASCII only", "stage=2"),
    ]
    made = []
    for index, (moment, (comment, context)) in enumerate(zip(moments, texts)):
        record = {
            "id": str(uuid.UUID(int=0x3F2504E04F8911D39A0C0305E82C3301 + index)).upper(),
            "date": seconds_since_origin(moment),
            "comment": comment,
            "context": context,
            "modelID": "thinkingmachines/Inkling-2-Mini" if index != 1 else "qwen2.5:7b",
            "status": "pending_expert_review" if index != 2 else "accepted_for_training",
        }
        if index in (1, 3):
            record["candidateWeights"] = "inkling-2-mini-lantrel-%d" % index
        made.append(record)
    return made


def main():
    folder = sys.argv[1]
    stored = records()
    with open(os.path.join(folder, "stored.json"), "w", encoding="utf-8") as file:
        json.dump(stored, file, ensure_ascii=False, separators=(",", ":"))
    exported = [dict(record, date=internet_date(record["date"])) for record in stored]
    with open(os.path.join(folder, "export-records.json"), "w", encoding="utf-8") as file:
        json.dump(exported, file, ensure_ascii=False, sort_keys=True, indent=2)


if __name__ == "__main__":
    main()
