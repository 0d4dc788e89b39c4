/*
 * Maps TubeRecord onto its fixed byte layout: the title at 0, the record number at 78, material
 * and nominal diameter as 12-byte texts, then one 4-byte float per figure from 104 on. Both
 * layouts come from one builder, so the 124-byte form is the 128-byte one without SpecGrav, and
 * each is built once on first use.
 */
#include "pipelib/tuberecord.h"

#include "platform/recordlayout.h"

namespace tervan {

namespace {

RecordLayout<TubeRecord> Layout(size_t length) {
    using T = TubeRecord;
    RecordLayout<T> layout(length);
    layout.text(&T::Titlos, 0, 78)
        .i16(&T::RecordNumber, 78)
        .text(&T::Material, 80, 12)
        .text(&T::NomiDiameter, 92, 12)
        .f32(&T::OutDiameter, 104)
        .f32(&T::InDiameter, 108)
        .f32(&T::PipeArea, 112)
        .f32(&T::Weight, 116)
        .f32(&T::Roughness, 120);
    // Only the 128-byte form has room for SpecGrav at 124; the old form leaves it at its default
    // 0.
    if (length >= T::kLength)
        layout.f32(&T::SpecGrav, 124);
    return layout;
}

const RecordLayout<TubeRecord> &TubeLayout() {
    static const RecordLayout<TubeRecord> layout = Layout(TubeRecord::kLength);
    return layout;
}

const RecordLayout<TubeRecord> &OldTubeLayout() {
    static const RecordLayout<TubeRecord> layout = Layout(TubeRecord::kOldLength);
    return layout;
}

} // namespace

TubeRecord TubeRecord::FromRecord(const Record &r) {
    return TubeLayout().read(r);
}
Record TubeRecord::ToRecord() const {
    return TubeLayout().write(*this);
}
TubeRecord TubeRecord::FromOldRecord(const Record &r) {
    return OldTubeLayout().read(r);
}

void TubeRecord::Set(Record &r, float TubeRecord::*field, float value) {
    // Always writes through the 128-byte layout, so `r` must be a record of that form.
    TubeLayout().set(r, field, value);
}

} // namespace tervan
