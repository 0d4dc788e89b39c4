// The way from the network window into the boiler room, which lies above
// the network, and to the windows made of the whole study's figures (the
// loops' balancing): the program that composes the stages provides it.
#pragma once

class QWidget;

namespace tervan {

class BoilerRoomEntry {
public:
    virtual ~BoilerRoomEntry() = default;
    // Shows the boiler-room window modally over `parent`.
    virtual void OpenBoilerRoom(QWidget *parent) = 0;
    // Shows the loops' balancing window («ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ») of the network
    // calculated in this run modally over `parent`; a program without it
    // shows nothing.
    virtual void OpenBalancing(QWidget *parent) { (void)parent; }
    // Shows the move of the study to a heat pump, with the network just
    // calculated, modally over `parent`.
    virtual void OpenHeatPump(QWidget *parent) { (void)parent; }
};

} // namespace tervan
