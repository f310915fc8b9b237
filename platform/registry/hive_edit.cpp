/*
 * Makes one pass over the hive: HiveRewrite hands the input to HiveRead, which calls OnEntry for
 * each entry in file order. Entries to keep are gathered as offset ranges and copied from the
 * source, while edited values and a new section are formed by the writer. The role says whether
 * the current entry lies outside the key, in its first section or in a repeat of it, and so
 * whether an edited value is replaced or dropped. Pending ranges must be flushed before formed
 * text is written, or the output would be out of order.
 */
#include "platform/registry/hive_edit.h"

#include <vector>

#include "platform/registry/hive_names.h"
#include "platform/registry/hive_reader.h"
#include "platform/registry/hive_writer.h"

namespace {

enum SectionRole { kOutsideKey, kFirstKeySection, kLaterKeySection };

struct Rewrite {
    HiveSource *input;
    HiveSink *output;
    const HiveEdit *edit;
    bool crlf;          // line ends for new lines: those of the header
    bool sawHeader;
    SectionRole role;
    bool sectionFound;
    std::vector<bool> valueWritten;  // by index into the edit's values
    bool keyExisted;
    // Stays set once a copy fails: OnEntry returns nothing, so the reading goes on and HiveRewrite
    // looks at this at the end.
    bool copyFailed;
    // Input bytes due to go out verbatim, gathered into one run.
    uint64_t copyFrom, copyTo;
    // Blank and comment lines at the end of the key's first section so far,
    // held back so that a new value can go in before them.
    uint64_t heldFrom, heldTo;
    bool heldEndsLine, heldEndsBlank;
    // What the output ends with.
    bool endsLine, endsBlank;
};

void FlushCopy(Rewrite *rewrite) {
    if (rewrite->copyTo > rewrite->copyFrom &&
        !HiveSourceCopyRange(rewrite->input, rewrite->copyFrom, rewrite->copyTo, rewrite->output))
        rewrite->copyFailed = true;
    rewrite->copyFrom = rewrite->copyTo = 0;
}

// Lengthens the pending run when the range starts where the run ends, else flushes the run and
// starts another: after 0-40, a range 40-65 makes 0-65, while 80-90 sends 0-65 out first. endsLine
// and endsBlank describe the output as if the pending run were already in it.
void CopyRange(Rewrite *rewrite, uint64_t from, uint64_t to, bool endsLine, bool endsBlank) {
    if (rewrite->copyTo != from || rewrite->copyTo == rewrite->copyFrom) {
        FlushCopy(rewrite);
        rewrite->copyFrom = from;
    }
    rewrite->copyTo = to;
    rewrite->endsLine = endsLine;
    rewrite->endsBlank = endsBlank;
}

bool IsBlankLine(const HiveEntry *entry) { return entry->kind == kHiveBlank && entry->endsLine; }

void CopyEntry(Rewrite *rewrite, const HiveEntry *entry) {
    CopyRange(rewrite, entry->start, entry->end, entry->endsLine, IsBlankLine(entry));
}

// One range is enough, because held entries are neighbours in the input: a value or section line
// in between releases them first.
void Hold(Rewrite *rewrite, const HiveEntry *entry) {
    if (rewrite->heldTo == rewrite->heldFrom) rewrite->heldFrom = entry->start;
    rewrite->heldTo = entry->end;
    rewrite->heldEndsLine = entry->endsLine;
    rewrite->heldEndsBlank = IsBlankLine(entry);
}

void ReleaseHeld(Rewrite *rewrite) {
    if (rewrite->heldTo == rewrite->heldFrom) return;
    CopyRange(rewrite, rewrite->heldFrom, rewrite->heldTo, rewrite->heldEndsLine,
              rewrite->heldEndsBlank);
    rewrite->heldFrom = rewrite->heldTo = 0;
}

// The flush comes first so that new text lands after the pending bytes. An input whose last line
// has no line end gets one here, or the new value would be joined to that line.
void StartNewLine(Rewrite *rewrite) {
    FlushCopy(rewrite);
    if (!rewrite->endsLine) HiveWriteLineEnd(rewrite->output, rewrite->crlf);
}

void WriteValue(Rewrite *rewrite, size_t index, const char *name, size_t nameLength) {
    const HiveValueEdit &value = rewrite->edit->values[index];
    StartNewLine(rewrite);
    HiveWriteValue(rewrite->output, name, nameLength, value.type, value.data, value.size,
                   rewrite->crlf);
    rewrite->valueWritten[index] = true;
    rewrite->endsLine = true;
    rewrite->endsBlank = false;
}

// Writes the values the section did not have, then the held lines. If "a" is followed by a blank
// line and the next section, a new "b" goes right after "a" and the blank line still parts the
// sections.
void FinishFirstKeySection(Rewrite *rewrite) {
    const HiveEdit *edit = rewrite->edit;
    for (size_t i = 0; i < edit->valueCount; ++i)
        if (!rewrite->valueWritten[i])
            WriteValue(rewrite, i, edit->values[i].name, edit->values[i].nameLength);
    ReleaseHeld(rewrite);
}

// The key had no section: a new one at the end, after a blank line.
void AppendSection(Rewrite *rewrite) {
    const HiveEdit *edit = rewrite->edit;
    FlushCopy(rewrite);
    // HiveRead accepts only a header as the first entry, so none was seen only when there was no
    // input or it was empty. crlf is then still false.
    if (!rewrite->sawHeader) {
        HiveWriteHeader(rewrite->output, rewrite->crlf);
    } else {
        // A hive ending in "a"="1" without a line end gets two line ends, one whose last line is
        // ended gets one, and one ending in a blank line gets none.
        if (!rewrite->endsLine) HiveWriteLineEnd(rewrite->output, rewrite->crlf);
        if (!rewrite->endsBlank) HiveWriteLineEnd(rewrite->output, rewrite->crlf);
    }
    HiveWriteSection(rewrite->output, edit->keyPath, edit->keyPathLength, rewrite->crlf);
    for (size_t i = 0; i < edit->valueCount; ++i) {
        const HiveValueEdit &value = edit->values[i];
        HiveWriteValue(rewrite->output, value.name, value.nameLength, value.type, value.data,
                       value.size, rewrite->crlf);
    }
    HiveWriteLineEnd(rewrite->output, rewrite->crlf);
}

// Index of the edited value the entry holds, or -1.
long EditedValueIndex(const Rewrite *rewrite, const HiveEntry *entry) {
    const HiveEdit *edit = rewrite->edit;
    if (rewrite->role == kOutsideKey) return -1;
    for (size_t i = 0; i < edit->valueCount; ++i)
        if (HiveNameIs(entry->name, edit->values[i].name, edit->values[i].nameLength))
            return static_cast<long>(i);
    return -1;
}

void OnSection(Rewrite *rewrite, const HiveEntry *entry) {
    const HiveEdit *edit = rewrite->edit;
    // Must run before the role changes and before this section line is copied, or the new values
    // would land under the next key.
    if (rewrite->role == kFirstKeySection) FinishFirstKeySection(rewrite);
    // A section of a key below counts here but leaves sectionFound false, so the key can exist and
    // still need a section of its own.
    if (HiveSectionIsAtOrBelow(entry->name, edit->keyPath, edit->keyPathLength))
        rewrite->keyExisted = true;
    if (HiveNameIs(entry->name, edit->keyPath, edit->keyPathLength)) {
        rewrite->role = rewrite->sectionFound ? kLaterKeySection : kFirstKeySection;
        rewrite->sectionFound = true;
    } else {
        rewrite->role = kOutsideKey;
    }
    CopyEntry(rewrite, entry);
}

void OnValue(Rewrite *rewrite, const HiveEntry *entry) {
    // A further value shows that the held lines were not the section's tail, so they go out ahead
    // of it, even when the value itself is then dropped.
    if (rewrite->role == kFirstKeySection) ReleaseHeld(rewrite);
    const long index = EditedValueIndex(rewrite, entry);
    if (index < 0) {
        CopyEntry(rewrite, entry);
        return;
    }
    // The first copy is replaced in place; any other copy is dropped.
    const size_t i = static_cast<size_t>(index);
    // In a later section of the key nothing is written: FinishFirstKeySection has by then put
    // every edited value into the first one.
    if (rewrite->role == kFirstKeySection && !rewrite->valueWritten[i])
        WriteValue(rewrite, i, entry->name->text, entry->name->length);
}

void OnEntry(void *context, const HiveEntry *entry) {
    Rewrite *rewrite = static_cast<Rewrite *>(context);
    switch (entry->kind) {
    case kHiveHeader:
        rewrite->sawHeader = true;
        rewrite->crlf = entry->crlf;
        CopyEntry(rewrite, entry);
        break;
    case kHiveSection:
        OnSection(rewrite, entry);
        break;
    case kHiveValue:
        OnValue(rewrite, entry);
        break;
    case kHiveBlank:
    case kHiveComment:
        if (rewrite->role == kFirstKeySection)
            Hold(rewrite, entry);
        else
            CopyEntry(rewrite, entry);
        break;
    }
}

}  // namespace

HiveStatus HiveRewrite(HiveSource *input, HiveSink *output, const HiveEdit *edit,
                       HiveEditOutcome *outcome) {
    Rewrite rewrite{};
    rewrite.input = input;
    rewrite.output = output;
    rewrite.edit = edit;
    rewrite.role = kOutsideKey;
    rewrite.endsLine = true;
    rewrite.valueWritten.assign(edit->valueCount, false);
    if (input != nullptr) {
        const HiveReadEvents events{&rewrite, nullptr, nullptr, OnEntry};
        const HiveStatus status = HiveRead(input, &events);
        if (status != kHiveOk) return status;
    }
    // When the key's first section is the last in the hive, no section line follows to make
    // OnSection finish it.
    if (rewrite.role == kFirstKeySection) FinishFirstKeySection(&rewrite);
    // Setting a value counts as a change even if the data is the same. With no values, a key known
    // only through keys below it is left without a section.
    outcome->changed = edit->valueCount > 0 || !rewrite.keyExisted;
    if (!rewrite.sectionFound && outcome->changed) AppendSection(&rewrite);
    // This last copy can fail too, so copyFailed is looked at only after it.
    FlushCopy(&rewrite);
    outcome->keyExisted = rewrite.keyExisted;
    if (rewrite.copyFailed) return kHiveReadFailed;
    return HiveSinkFlush(output) ? kHiveOk : kHiveWriteFailed;
}
