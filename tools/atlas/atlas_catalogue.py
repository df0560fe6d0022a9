"""What the atlas generator writes besides the geometry: the meshes in catalogue order
with their names and concepts, the concepts, the TA2-like terms and the texts that say
the atlas is a stand-in.
"""
import atlas_anatomy as anatomy

SURFACE_ID, SURFACE_CONCEPT = "FJ2810", "FMA7163"

RIGHT, LEFT, MEDIAN = "TA2:7", "TA2:8", "TA2:10"

# Concepts: id, English, Latin, Russian, linking method, then the optional keys.
CONCEPTS = [
    ("FMA13075", "Fourth lumbar vertebra", "Vertebra lumbalis IV", "Четвёртый поясничный позвонок", "number",
     {"taID": "TA2:1034", "matchedEnglish": "Fourth lumbar vertebra", "sourceField": "english"}),
    ("FMA13076", "Fifth lumbar vertebra", "Vertebra lumbalis V", "Пятый поясничный позвонок", "number",
     {"taID": "TA2:1035", "matchedEnglish": "Fifth lumbar vertebra", "sourceField": "english"}),
    ("FMA16010", "Intervertebral disc between fourth and fifth lumbar vertebrae", "Discus intervertebralis L4-L5",
     "Межпозвоночный диск L4–L5", "lumbarDisk", {"taID": "TA2:1040", "qualifier": "L4–L5"}),
    ("FMA16011", "Intervertebral disc between fifth lumbar vertebra and sacrum", "Discus intervertebralis L5-S1",
     "Межпозвоночный диск L5–S1", "lumbarDisk", {"taID": "TA2:1040", "qualifier": "L5–S1"}),
    ("FMA16202", "Sacrum", "Os sacrum", "Крестец", "exact",
     {"taID": "TA2:1012", "matchedEnglish": "Sacrum", "sourceField": "english"}),
    ("FMA16009", "Intervertebral disc between third and fourth lumbar vertebrae", "Discus intervertebralis L3-L4",
     "Межпозвоночный диск L3–L4", "lumbarDisk", {"taID": "TA2:1040", "qualifier": "L3–L4"}),
    ("FMA13074", "Third lumbar vertebra", "Vertebra lumbalis III", "Третий поясничный позвонок", "number",
     {"taID": "TA2:1033"}),
    ("FMA16008", "Intervertebral disc between second and third lumbar vertebrae", "Discus intervertebralis L2-L3",
     "Межпозвоночный диск L2–L3", "lumbarDisk", {"taID": "TA2:1040", "qualifier": "L2–L3"}),
    ("FMA13073", "Second lumbar vertebra", "Vertebra lumbalis II", "Второй поясничный позвонок", "level",
     {"taID": "TA2:1032", "matchedEnglish": "Lumbar vertebra II", "sourceField": "latin"}),
    ("FMA16007", "Intervertebral disc between first and second lumbar vertebrae", "Discus intervertebralis L1-L2",
     "Межпозвоночный диск L1–L2", "lumbarDisk", {"taID": "TA2:1040", "qualifier": "L1–L2"}),
    ("FMA13072", "First lumbar vertebra", "Vertebra lumbalis I", "Первый поясничный позвонок", "level",
     {"taID": "TA2:1031"}),
    ("FMA16585", "Right hip bone", "Os coxae dextrum", "Правая тазовая кость", "side",
     {"taID": "TA2:1060", "sideID": RIGHT}),
    ("FMA16586", "Left hip bone", "Os coxae sinistrum", "Левая тазовая кость", "side",
     {"taID": "TA2:1060", "sideID": LEFT}),
    ("FMA22314", "Right psoas major", "Musculus psoas major dexter", "Правая большая поясничная мышца", "muscle",
     {"taID": "TA2:2300", "sideID": RIGHT}),
    ("FMA22315", "Left psoas major", "Musculus psoas major sinister", "Левая большая поясничная мышца", "muscle",
     {"taID": "TA2:2300", "sideID": LEFT}),
    ("FMA22296", "Right piriformis", "Musculus piriformis dexter", "Правая грушевидная мышца", "muscle",
     {"taID": "TA2:2310", "sideID": RIGHT}),
    ("FMA22297", "Left piriformis", "Musculus piriformis sinister", "Левая грушевидная мышца", "muscle",
     {"taID": "TA2:2310", "sideID": LEFT}),
    ("FMA3789", "Abdominal aorta", "Aorta abdominalis", "Брюшная часть аорты", "synonym",
     {"taID": "TA2:4101", "sideID": MEDIAN, "matchedEnglish": "Aorta abdominalis", "sourceField": "latin"}),
    ("FMA14765", "Right common iliac artery", "Arteria iliaca communis dextra", "Правая общая подвздошная артерия",
     "side", {"taID": "TA2:4110", "sideID": RIGHT}),
    ("FMA14766", "Left common iliac artery", "Arteria iliaca communis sinistra", "Левая общая подвздошная артерия",
     "side", {"taID": "TA2:4110", "sideID": LEFT}),
    ("FMA18805", "Right external iliac artery", "Arteria iliaca externa dextra", "Правая наружная подвздошная артерия",
     "side", {"taID": "TA2:4111", "sideID": RIGHT}),
    ("FMA18806", "Left external iliac artery", "Arteria iliaca externa sinistra", "Левая наружная подвздошная артерия",
     "side", {"taID": "TA2:4111", "sideID": LEFT}),
    ("FMA18808", "Right internal iliac artery", "Arteria iliaca interna dextra",
     "Правая внутренняя подвздошная артерия", "side", {"taID": "TA2:4112", "sideID": RIGHT}),
    ("FMA18809", "Left internal iliac artery", "Arteria iliaca interna sinistra",
     "Левая внутренняя подвздошная артерия", "side", {"taID": "TA2:4112", "sideID": LEFT}),
    ("FMA10951", "Inferior vena cava", "Vena cava inferior", "Нижняя полая вена", "spelling",
     {"taID": "TA2:4800", "matchedEnglish": "Vena cava inferior", "sourceField": "latin"}),
    ("FMA14336", "Right common iliac vein", "Vena iliaca communis dextra", "Правая общая подвздошная вена", "side",
     {"taID": "TA2:4810", "sideID": RIGHT}),
    ("FMA14337", "Left common iliac vein", "Vena iliaca communis sinistra", "Левая общая подвздошная вена", "side",
     {"taID": "TA2:4810", "sideID": LEFT}),
    ("FMA21064", "Right external iliac vein", "Vena iliaca externa dextra", "Правая наружная подвздошная вена", "side",
     {"taID": "TA2:4811", "sideID": RIGHT}),
    ("FMA21065", "Left external iliac vein", "Vena iliaca externa sinistra", "Левая наружная подвздошная вена", "side",
     {"taID": "TA2:4811", "sideID": LEFT}),
    ("FMA18884", "Right internal iliac vein", "Vena iliaca interna dextra", "Правая внутренняя подвздошная вена",
     "side", {"taID": "TA2:4812", "sideID": RIGHT}),
    ("FMA18885", "Left internal iliac vein", "Vena iliaca interna sinistra", "Левая внутренняя подвздошная вена",
     "side", {"taID": "TA2:4812", "sideID": LEFT}),
    (SURFACE_CONCEPT, "Skin", "Cutis", "Кожа", "Exact", {}),
    ("FMA7337", "Lower lobe of right lung", "Lobus inferior pulmonis dextri", "Нижняя доля правого лёгкого", "lung",
     {"taID": "TA2:3305", "sideID": RIGHT, "contextID": "FMA7309"}),
    ("FMA32628", "Distal phalanx of right big toe", "Phalanx distalis hallucis dextri",
     "Дистальная фаланга большого пальца правой стопы", "digit",
     {"taID": "TA2:1080", "sideID": RIGHT, "digitID": "TA2:1085"}),
    ("FMA24474", "Right femur", "Femur dextrum", "Правая бедренная кость", "Exact",
     {"taID": "TA2:1070", "sideID": RIGHT, "matchedEnglish": "Femur", "sourceField": "english"}),
]

# The concept of the T12-L1 disc, which the catalogue lacks.
MISSING_CONCEPT = "FMA16006"

RIGHT_SIDE, LEFT_SIDE = -1.0, 1.0


def meshes():
    """(id, concept, English, Latin, Russian, lumbosacral, welded, shape) in catalogue order."""
    levels = anatomy.vertebra_levels()
    spinal_discs = anatomy.discs()
    return [
        ("FJ3165", "FMA13075", "Fourth lumbar vertebra", "Vertebra lumbalis IV", "Четвёртый поясничный позвонок",
         True, True, anatomy.vertebra(levels["L4"])),
        ("FJ3168", "FMA13076", "Fifth lumbar vertebra", "Vertebra lumbalis V", "Пятый поясничный позвонок",
         True, True, anatomy.vertebra(levels["L5"])),
        ("FJ3216", "FMA16010", "Intervertebral disc L4-L5", "Discus intervertebralis L4-L5",
         "Межпозвоночный диск L4–L5", True, True, spinal_discs[1]),
        ("FJ3217", "FMA16011", "Intervertebral disc L5-S1", "Discus intervertebralis L5-S1",
         "Межпозвоночный диск L5–S1", True, True, spinal_discs[0]),
        ("FJ3393", "FMA16202", "Sacrum", "Os sacrum", "Крестец", True, True, anatomy.sacrum()),
        ("FJ3215", "FMA16009", "Intervertebral disc L3-L4", "Discus intervertebralis L3-L4",
         "Межпозвоночный диск L3–L4", True, True, spinal_discs[2]),
        ("FJ3162", "FMA13074", "Third lumbar vertebra", "Vertebra lumbalis III", "Третий поясничный позвонок",
         True, True, anatomy.vertebra(levels["L3"])),
        ("FJ3214", "FMA16008", "Intervertebral disc L2-L3", "Discus intervertebralis L2-L3",
         "Межпозвоночный диск L2–L3", True, True, spinal_discs[3]),
        ("FJ3159", "FMA13073", "Second lumbar vertebra", "Vertebra lumbalis II", "Второй поясничный позвонок",
         True, True, anatomy.vertebra(levels["L2"])),
        ("FJ3213", "FMA16007", "Intervertebral disc L1-L2", "Discus intervertebralis L1-L2",
         "Межпозвоночный диск L1–L2", True, True, spinal_discs[4]),
        ("FJ3156", "FMA13072", "First lumbar vertebra", "Vertebra lumbalis I", "Первый поясничный позвонок",
         True, True, anatomy.vertebra(levels["L1"])),
        ("FJ3212", MISSING_CONCEPT, "Intervertebral disc T12-L1", "Discus intervertebralis T12-L1",
         "Межпозвоночный диск Th12–L1", True, True, spinal_discs[5]),
        ("FJ3152", "FMA16585", "Right hip bone", "Os coxae dextrum", "Правая тазовая кость", False, True,
         anatomy.hip_bone(RIGHT_SIDE)),
        ("FJ3288", "FMA16586", "Left hip bone", "Os coxae sinistrum", "Левая тазовая кость", False, True,
         anatomy.hip_bone(LEFT_SIDE)),
        ("FJ1431", "FMA22314", "Right psoas major", "Musculus psoas major dexter", "Правая большая поясничная мышца",
         True, False, anatomy.psoas(RIGHT_SIDE)),
        ("FJ1431M", "FMA22315", "Left psoas major", "Musculus psoas major sinister", "Левая большая поясничная мышца",
         True, False, anatomy.psoas(LEFT_SIDE)),
        ("FJ1428", "FMA22296", "Right piriformis", "Musculus piriformis dexter", "Правая грушевидная мышца",
         False, False, anatomy.piriformis(RIGHT_SIDE)),
        ("FJ1428M", "FMA22297", "Left piriformis", "Musculus piriformis sinister", "Левая грушевидная мышца",
         False, False, anatomy.piriformis(LEFT_SIDE)),
        ("FJ1932", "FMA3789", "Abdominal aorta", "Aorta abdominalis", "Брюшная часть аорты", True, False,
         anatomy.aorta()),
        ("FJ3464", "FMA14765", "Right common iliac artery", "Arteria iliaca communis dextra",
         "Правая общая подвздошная артерия", False, False, anatomy.common_iliac_artery(RIGHT_SIDE)),
        ("FJ3565", "FMA14766", "Left common iliac artery", "Arteria iliaca communis sinistra",
         "Левая общая подвздошная артерия", False, False, anatomy.common_iliac_artery(LEFT_SIDE)),
        ("FJ3466", "FMA18805", "Right external iliac artery", "Arteria iliaca externa dextra",
         "Правая наружная подвздошная артерия", False, False, anatomy.external_iliac_artery(RIGHT_SIDE)),
        ("FJ3567", "FMA18806", "Left external iliac artery", "Arteria iliaca externa sinistra",
         "Левая наружная подвздошная артерия", False, False, anatomy.external_iliac_artery(LEFT_SIDE)),
        ("FJ3468", "FMA18808", "Right internal iliac artery", "Arteria iliaca interna dextra",
         "Правая внутренняя подвздошная артерия", False, False, anatomy.internal_iliac_artery(RIGHT_SIDE)),
        ("FJ3569", "FMA18809", "Left internal iliac artery", "Arteria iliaca interna sinistra",
         "Левая внутренняя подвздошная артерия", False, False, anatomy.internal_iliac_artery(LEFT_SIDE)),
        ("FJ3659", "FMA10951", "Inferior vena cava", "Vena cava inferior", "Нижняя полая вена", True, False,
         anatomy.vena_cava()),
        ("FJ3465", "FMA14336", "Right common iliac vein", "Vena iliaca communis dextra",
         "Правая общая подвздошная вена", False, False, anatomy.common_iliac_vein(RIGHT_SIDE)),
        ("FJ3566", "FMA14337", "Left common iliac vein", "Vena iliaca communis sinistra",
         "Левая общая подвздошная вена", False, False, anatomy.common_iliac_vein(LEFT_SIDE)),
        ("FJ3484", "FMA21064", "Right external iliac vein", "Vena iliaca externa dextra",
         "Правая наружная подвздошная вена", False, False, anatomy.external_iliac_vein(RIGHT_SIDE)),
        ("FJ3568", "FMA21065", "Left external iliac vein", "Vena iliaca externa sinistra",
         "Левая наружная подвздошная вена", False, False, anatomy.external_iliac_vein(LEFT_SIDE)),
        ("FJ3469", "FMA18884", "Right internal iliac vein", "Vena iliaca interna dextra",
         "Правая внутренняя подвздошная вена", False, False, anatomy.internal_iliac_vein(RIGHT_SIDE)),
        ("FJ3570", "FMA18885", "Left internal iliac vein", "Vena iliaca interna sinistra",
         "Левая внутренняя подвздошная вена", False, False, anatomy.internal_iliac_vein(LEFT_SIDE)),
        (SURFACE_ID, SURFACE_CONCEPT, "Skin of the torso", "Cutis trunci", "Кожа туловища", False, True,
         anatomy.body_surface()),
        ("FJ2417", "FMA7337", "Lower lobe of right lung", "Lobus inferior pulmonis dextri", "", False, True,
         anatomy.lung_lobe()),
        ("FJ3084", "FMA32628", "Distal phalanx of right big toe", "Phalanx distalis hallucis dextri",
         "Дистальная фаланга большого пальца правой стопы", False, True, anatomy.great_toe_phalanx()),
        ("FJ3259", "FMA24474", "Right femur", "Femur dextrum", "Правая бедренная кость", False, True,
         anatomy.femur(RIGHT_SIDE)),
    ]


DEGENERATE_MESH = "FJ3570"
DEGENERATE_AFTER = 100  # the repeated-index triangle follows this many triangles

# Terms: id, Latin, Latin synonyms, English, American English, English synonyms, part, page.
TERMS = [
    ("TA2:7", "Dexter", "", "Right", "Right", "Right side", 1, 3),
    ("TA2:8", "Sinister", "", "Left", "Left", "Left side", 1, 3),
    ("TA2:10", "Medianus", "", "Median", "Median", "Midline", 1, 3),
    ("TA2:11", "Anterior", "Ventralis", "Anterior", "Anterior", "Ventral; Front", 1, 4),
    ("TA2:12", "Posterior", "Dorsalis", "Posterior", "Posterior", "Dorsal; Back", 1, 4),
    ("TA2:1010", "Columna vertebralis", "", "Vertebral column", "Vertebral column", "Spine; Spinal column", 2, 18),
    ("TA2:1012", "Os sacrum", "Vertebrae sacrales", "Sacrum", "Sacrum", "Sacral bone", 2, 21),
    ("TA2:1030", "Vertebrae lumbales", "", "Lumbar vertebrae", "Lumbar vertebrae", "L1-L5", 2, 19),
    ("TA2:1032", "Vertebra lumbalis II", "", "Second lumbar vertebra", "Second lumbar vertebra", "L2", 2, 19),
    ("TA2:1033", "Vertebra lumbalis III", "", "Third lumbar vertebra", "Third lumbar vertebra", "L3", 2, 19),
    ("TA2:1034", "Vertebra lumbalis IV", "", "Fourth lumbar vertebra", "Fourth lumbar vertebra", "L4", 2, 20),
    ("TA2:1035", "Vertebra lumbalis V", "", "Fifth lumbar vertebra", "Fifth lumbar vertebra", "L5", 2, 20),
    ("TA2:1040", "Discus intervertebralis", "Fibrocartilago intervertebralis", "Intervertebral disc",
     "Intervertebral disk", "Disc; Spinal disc", 3, 45),
    ("TA2:1041", "Anulus fibrosus", "", "Anulus fibrosus", "Annulus fibrosus", "Fibrous ring", 3, 45),
    ("TA2:1042", "Nucleus pulposus", "", "Nucleus pulposus", "Nucleus pulposus", "Pulpy nucleus", 3, 45),
    ("TA2:1050", "Processus spinosus", "", "Spinous process", "Spinous process", "", 2, 17),
    ("TA2:1051", "Arcus vertebrae", "", "Vertebral arch", "Vertebral arch", "Neural arch", 2, 17),
    ("TA2:1052", "Corpus vertebrae", "", "Vertebral body", "Vertebral body", "Centrum", 2, 17),
    ("TA2:1053", "Processus transversus", "", "Transverse process", "Transverse process", "", 2, 17),
    ("TA2:1060", "Os coxae", "Os innominatum", "Hip bone", "Hip bone", "Innominate bone; Pelvic bone", 2, 30),
    ("TA2:1061", "Ilium", "Os ilium", "Ilium", "Ilium", "Iliac bone", 2, 30),
    ("TA2:1062", "Ischium", "Os ischii", "Ischium", "Ischium", "Ischial bone", 2, 31),
    ("TA2:1063", "Pubis", "Os pubis", "Pubis", "Pubis", "Pubic bone", 2, 31),
    ("TA2:1070", "Femur", "Os femoris", "Femur", "Femur", "Thigh bone", 2, 33),
    ("TA2:1080", "Phalanx distalis", "", "Distal phalanx", "Distal phalanx", "Terminal phalanx", 2, 38),
    ("TA2:1081", "Phalanx proximalis", "", "Proximal phalanx", "Proximal phalanx", "", 2, 38),
    ("TA2:1085", "Hallux [I]", "Digitus primus pedis", "Great toe [I]", "Great toe [I]", "Big toe; First toe", 2, 39),
    ("TA2:2300", "Musculus psoas major", "", "Psoas major", "Psoas major", "Psoas; Greater psoas", 4, 112),
    ("TA2:2301", "Musculus psoas minor", "", "Psoas minor", "Psoas minor", "", 4, 112),
    ("TA2:2302", "Musculus iliacus", "", "Iliacus", "Iliacus", "Iliac muscle", 4, 112),
    ("TA2:2310", "Musculus piriformis", "Musculus pyriformis", "Piriformis", "Piriformis", "Pyriformis", 4, 115),
    ("TA2:2320", "Musculus quadratus lumborum", "", "Quadratus lumborum", "Quadratus lumborum", "QL", 4, 109),
    ("TA2:3300", "Pulmo", "", "Lung", "Lung", "", 7, 201),
    ("TA2:3305", "Lobus inferior", "", "Inferior lobe", "Inferior lobe", "Lower lobe", 7, 202),
    ("TA2:3306", "Lobus superior", "", "Superior lobe", "Superior lobe", "Upper lobe", 7, 202),
    ("TA2:4100", "Aorta", "", "Aorta", "Aorta", "", 9, 260),
    ("TA2:4101", "Pars abdominalis aortae", "Aorta abdominalis", "Abdominal aorta", "Abdominal aorta",
     "Abdominal part of aorta", 9, 271),
    ("TA2:4110", "Arteria iliaca communis", "", "Common iliac artery", "Common iliac artery", "CIA", 9, 272),
    ("TA2:4111", "Arteria iliaca externa", "", "External iliac artery", "External iliac artery", "EIA", 9, 273),
    ("TA2:4112", "Arteria iliaca interna", "Arteria hypogastrica", "Internal iliac artery", "Internal iliac artery",
     "Hypogastric artery", 9, 272),
    ("TA2:4800", "Vena cava inferior", "", "Inferior vena cava", "Inferior vena cava", "IVC; Inferior caval vein",
     9, 290),
    ("TA2:4810", "Vena iliaca communis", "", "Common iliac vein", "Common iliac vein", "", 9, 291),
    ("TA2:4811", "Vena iliaca externa", "", "External iliac vein", "External iliac vein", "", 9, 291),
    ("TA2:4812", "Vena iliaca interna", "Vena hypogastrica", "Internal iliac vein", "Internal iliac vein",
     "Hypogastric vein", 9, 291),
    ("TA2:7000", "Cutis", "", "Skin", "Skin", "Integument", 14, 410),
]

TERMINOLOGY_VERSION = "TA2, синтетическая замена 1"


def catalogue_texts():
    """The catalogue's texts before its digests and lists, in the catalogue's key order."""
    return {
        "schema": "varnholt.synthetic-stand-in.bodyparts3d-catalogue.1",
        "version": "синтетическая замена 1",
        "attribution": "Синтетическая замена атласа BodyParts3D, созданная при сборке программы в формате его "
                       "каталога: простые фигуры, построенные по заданным числам, — не геометрия BodyParts3D "
                       "и не данные человека.",
        "license": "Геометрия замены создана этим проектом и не содержит данных BodyParts3D; настоящий атлас "
                   "BodyParts3D распространяется по лицензии CC BY-SA 2.1 Japan.",
        "licenseNotice": "https://creativecommons.org/licenses/by-sa/2.1/jp/",
        "source": "Синтетическая замена, созданная при сборке программы (tools/atlas/make_atlas.py) в формате "
                  "каталога BodyParts3D; это не настоящий атлас BodyParts3D.",
        "coordinateSystem": "Синтетическая замена атласа: миллиметры, ось x направлена влево от пациента, y — назад, "
                            "z — к голове (как координаты пациента LPS в DICOM); центр диска L5–S1 (FJ3217) "
                            "около z = 1000 мм.",
    }


LIMITATIONS = [
    "Это синтетическая замена атласа BodyParts3D, созданная при сборке программы: простые геометрические "
    "фигуры в формате каталога BodyParts3D, а не настоящий атлас.",
    "Формы и размеры лишь приблизительно передают поясничный отдел позвоночника и соседние структуры; "
    "по ним нельзя измерять пациента и планировать операцию.",
    "Идентификаторы FJ, FMA и TA2 в этих файлах частично придуманы для проверки программы и могут не совпадать "
    "с официальными; латинские и английские термины приведены для примера.",
    "Поверхность тела (FJ2810) — упрощённое туловище от таза до шеи, открытое снизу и сверху, без головы и "
    "конечностей.",
]


def terminology_document():
    items = []
    for term_id, latin, latin_synonyms, english, english_us, english_synonyms, part, page in TERMS:
        items.append({"id": term_id, "latin": latin, "latin_synonyms": latin_synonyms, "english": english,
                      "english_us": english_us, "english_synonyms": english_synonyms,
                      "number": int(term_id.split(":")[1]), "part": part, "page": page})
    return {
        "version": TERMINOLOGY_VERSION,
        "citation": "Синтетическая замена терминологии Terminologia Anatomica 2 (TA2), созданная при сборке "
                    "программы (tools/atlas/make_atlas.py): номера, части и страницы придуманы, это не текст TA2.",
        "terms_license": "Термины записаны этим проектом для проверки программы; это не официальный список "
                         "TA2 (FIPAT).",
        "items": items,
    }
