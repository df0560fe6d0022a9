#!/usr/bin/python3
"""Writes the two reference catalogues of the case form that ship with the program.

    /usr/bin/python3 make_diagnosis_catalogues.py --bundle FOLDER

The full ICD-10 (МКБ-10) catalogue with Russian titles and the registry of neurosurgical
directions cannot be bundled yet, so the program ships these stand-ins:

- FOLDER/icd10-ru.json: a small selection of ICD-10 codes around the lumbar spine and a
  few other neurosurgical diagnoses, with their Russian titles, plus one range heading
  ("M50-M54") that is not a diagnosis code. Its "source" and "document" say that it is
  a stand-in; "sha256" is the digest of the titles as written (provenance only).
- FOLDER/compact-models.json: five directions with their code prefixes; their status and
  the registry's reference fields say that nothing is trained or installed. The spine
  directions' identifiers begin with "spine" (the case form asks for a nerve root only
  there), and the lumbar one is "spine-decompression", the direction of the one route
  the simulator runs, so that a card for M51.1 made with the form's defaults can be
  rehearsed.

Determinism: everything is fixed here and written in a fixed order, so repeated runs
write identical bytes.
"""
import argparse
import hashlib
import json
import os

STAND_IN = "Заглушка для сборки: небольшая выборка, не полный справочник"

TITLES = [
    ("C71", "Злокачественное новообразование головного мозга"),
    ("D32.0", "Доброкачественное новообразование оболочек головного мозга"),
    ("D33.4", "Доброкачественное новообразование спинного мозга"),
    ("G55.1", "Сдавления нервных корешков и сплетений при нарушениях межпозвоночных дисков"),
    ("G91", "Гидроцефалия"),
    ("G91.0", "Сообщающаяся гидроцефалия"),
    ("I61", "Внутримозговое кровоизлияние"),
    ("M43.1", "Спондилолистез"),
    ("M47.2", "Другие спондилезы с радикулопатией"),
    ("M48.0", "Спинальный стеноз"),
    ("M50", "Поражение межпозвоночных дисков шейного отдела"),
    ("M50-M54", "Другие дорсопатии"),
    ("M50.0", "Поражение межпозвоночного диска шейного отдела с миелопатией"),
    ("M50.1", "Поражение межпозвоночного диска шейного отдела с радикулопатией"),
    ("M51", "Поражение межпозвоночных дисков других отделов"),
    ("M51.0", "Поражения межпозвоночных дисков поясничного и других отделов с миелопатией"),
    ("M51.1", "Поражения межпозвоночных дисков поясничного и других отделов с радикулопатией"),
    ("M51.2", "Другое уточненное смещение межпозвоночного диска"),
    ("M51.3", "Другая уточненная дегенерация межпозвоночного диска"),
    ("M51.4", "Узлы [грыжи] Шморля"),
    ("M51.8", "Другое уточненное поражение межпозвоночного диска"),
    ("M51.9", "Поражение межпозвоночного диска неуточненное"),
    ("M54", "Дорсалгия"),
    ("M54.1", "Радикулопатия"),
    ("M54.3", "Ишиас"),
    ("M54.4", "Люмбаго с ишиасом"),
    ("M54.5", "Боль внизу спины"),
    ("S06.5", "Травматическое субдуральное кровоизлияние"),
    ("S32.0", "Перелом поясничного позвонка"),
]


def direction(id, title, goal, prefixes, keywords, urls, budget):
    return {
        "id": id,
        "title": title,
        "goalHint": goal,
        "icdPrefixes": prefixes,
        "keywords": keywords,
        "sourceURLs": urls,
        "adapterBudgetMiB": budget,
        "status": "Заглушка: направление описано, модель не обучена",
    }


DIRECTIONS = [
    direction("spine-decompression", "Поясничный отдел позвоночника",
              "Декомпрессия корешка при грыже диска L5–S1 с сохранением связочного аппарата",
              ["M51", "M48.0", "M43.1", "M54.1", "M54.3", "M54.4", "G55.1"],
              ["микродискэктомия", "L5–S1", "корешок S1"],
              ["https://example.org/varnholt/directions/spine-decompression", "materials/spine-decompression.pdf"], 1536),
    direction("spine-cervical", "Шейный отдел позвоночника",
              "Передняя декомпрессия при грыже диска шейного отдела",
              ["M50-"], ["дискэктомия", "шейный отдел"],
              ["https://example.org/varnholt/directions/spine-cervical"], 1024),
    direction("spine-trauma", "Травма позвоночника",
              "Стабилизация и декомпрессия при переломе поясничного позвонка",
              ["S32"], ["перелом", "стабилизация"],
              ["https://example.org/varnholt/directions/spine-trauma"], 1024),
    direction("neuro-oncology", "Нейроонкология",
              "Удаление опухоли с сохранением функционально значимых зон",
              ["C71", "D32", "D33"], ["опухоль", "менингиома"],
              ["https://example.org/varnholt/directions/neuro-oncology"], 2048),
    direction("cerebrovascular", "Сосудистая нейрохирургия и ликвородинамика",
              "Удаление гематомы и восстановление оттока ликвора",
              ["I61", "S06.5", "G91"], ["гематома", "гидроцефалия", "шунт"],
              ["https://example.org/varnholt/directions/cerebrovascular"], 768),
]


def write(path, document):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        json.dump(document, out, ensure_ascii=False, indent=2)
        out.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bundle", required=True)
    bundle = parser.parse_args().bundle
    os.makedirs(bundle, exist_ok=True)

    titles = dict(TITLES)
    digest = hashlib.sha256(json.dumps(titles, ensure_ascii=False, sort_keys=True).encode("utf-8")).hexdigest()
    write(os.path.join(bundle, "icd10-ru.json"), {
        "source": STAND_IN,
        "document": "МКБ-10, выборка кодов для учебной сборки",
        "sha256": digest,
        "titles": titles,
    })
    write(os.path.join(bundle, "compact-models.json"), {
        "schema": "varnholt.compact-models.1",
        "referenceModel": "Заглушка: общая модель не выбрана",
        "referenceRevision": "нет",
        "referenceArchitecture": "нет",
        "referenceModelURL": "https://example.org/varnholt/models/reference",
        "sharedServerBase": False,
        "referenceWeightsInstalled": False,
        "referenceRuntimeQualified": False,
        "specialistsTrained": False,
        "directions": DIRECTIONS,
    })


if __name__ == "__main__":
    main()
