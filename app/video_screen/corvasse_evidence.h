#pragma once
// The teaching content of the evidence sheet, built into the program: for each of the
// twelve training stages what to read and watch (summary, question, guidelines, AO
// sections, library cards, further videos and moments of the reference recording "V03"),
// and the tables of the guidelines and of the catalogue videos. Read only by the evidence
// sheet and its cue player. Each table is built on first use and never changes.
#include <QString>

#include <string_view>
#include <vector>

namespace varnholt {

/// A moment of the reference recording "V03"; `seconds` is its identity.
struct EvidenceCue {
    double seconds = 0;
    QString title;

    /// "mm:ss.mmm" of the time in milliseconds rounded half away from zero.
    QString time() const;

    friend bool operator==(const EvidenceCue&, const EvidenceCue&) = default;
};

struct CorvasseEvidence {
    using Cue = EvidenceCue;

    /// One clinical guideline.
    struct Source {
        QString title;
        QString scope;
        QString url;
    };

    /// The title and note the sheet shows for a catalogue video.
    struct Video {
        QString title;
        QString note;
    };

    QString summary;
    QString question;
    std::vector<QString> guidance;  ///< keys of `guideline`, in display order
    QString ao;                     ///< shown after "Разделы AO · "
    std::vector<QString> related;   ///< catalogue ids, in display order
    std::vector<QString> videos;    ///< catalogue ids (keys of `video`), in display order
    std::vector<Cue> cues;          ///< ascending by time

    /// The evidence of the stage `stageID` (exact text), or nullptr.
    static const CorvasseEvidence* byStage(std::string_view stageID);
    /// The guideline under `key`, or nullptr.
    static const Source* guideline(const QString& key);
    /// The title and note of the catalogue video `id`, or nullptr.
    static const Video* video(const QString& id);

    /// Every stage id the stage table holds, in curriculum order.
    static std::vector<std::string_view> stageKeys();
    /// Every guideline key, in table order.
    static std::vector<QString> guidelineKeys();
    /// Every video id, in table order.
    static std::vector<QString> videoKeys();
};

}  // namespace varnholt
