#pragma once
// What the zone map needs from the main window. The main window
// implements it; tests can too.
#include <cstddef>
#include <string>

#include "document/ZoneDocument.h"
#include "document/ZoneReferences.h"

class QWidget;

namespace kestrane {

class MapHost {
public:
    virtual ~MapHost() = default;
    virtual ZoneDocument& document() = 0;
    virtual QWidget* mainWidget() = 0;  // owner of message boxes
    // The side file that keeps the positions the builder chose; "" while
    // the zone has no file to sit beside.
    virtual std::string mapSideFile() = 0;
    // Opens the editor of a record of this zone (or brings it to the
    // front) with the row of field (from 0) selected; SIZE_MAX selects none.
    virtual void openRecord(RecordKind kind, const std::string& key, size_t field) = 0;
    // The zone check's index of the zone as it is now, with the zone files
    // of its world folder once one is known. Whenever the host brings it up
    // to date it hands it to the open map (frmZoneMap::showIndex).
    virtual const ReferenceIndex& referenceIndex() = 0;
};

}  // namespace kestrane
