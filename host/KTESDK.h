// The host's callback functions, one header a topic. Every one takes the
// call's callback block first; points, rectangles and 3D points pass by
// address.
//
// Each KT_ call's comment ends in one line of tags from a fixed set, saying
// when the call may be made and what the host records as its faults:
//
//   // when: W[, W...]; fault: F[, F...]
//
// A fault is a host rule the plug-in broke (FAULT in the session log); the
// call then changes nothing and gives its failure value (0, false, zeros)
// unless its comment says otherwise.
//
// when:
//   any            in any call of the plug-in: main, a tool's handlers, and
//                  the walk, drag and dialog callbacks inside them
//   tool           while the plug-in is the chosen tool, from its DoSetup to
//                  its DoSetDown: the pointer, the mode bar, the help line,
//                  the data display bar and feedback are the tool's
//   setup          in the tool's DoSetup
//   not-in-drag    never from inside KT_Interactive2DDraw's proc
//   before-change  in a user action, before the change it announces
//   undo-declared  after KT_SetUndoMethod in the same user action
//
// fault:
//   none       the call has no fault of its own
//   handle     a handle that names no object (a deleted one); handle 0
//              gives the failure value without a fault unless the comment
//              says otherwise
//   kind       an object the call does not take: another kind, or a layer
//              or the drawing header where it takes drawing objects
//   address    a required address or callback of 0
//   value      an argument outside what the call takes: an index, group,
//              field, code or class id out of range, a number that is not
//              finite or is out of its range
//   place      an object that is not where the call needs it, or cannot go
//              where it is sent (into itself or what it holds, a symbol
//              definition that would hold itself)
//   coords     a result that would leave the 32-bit coordinates
//   string     a string the plug-in's resources do not have
//   in-drag    a call made from inside a drag
//   undo       an undo rule broken: a registration with no method declared
//              in the user action, a second method, a handle naming nothing
//
// Every call also records a fault for a callback block that is not the
// current call's (one kept from an earlier call), and is answered all the
// same. Of the `when` tags the stand-in checks not-in-drag (in-drag) and
// undo-declared (undo), and the validator's undo check catches a change made
// before its before-change call; a `tool` or `setup` call made elsewhere is
// answered by the stand-in, but a host need not answer it.
#pragma once

#include "host/KTData.h"
#include "host/KTDocument.h"
#include "host/KTFiles.h"
#include "host/KTInteraction.h"
#include "host/KTObjects.h"
#include "host/KTShapes.h"
#include "host/KTUndo.h"
#include "host/KTViews.h"
#include "host/KTWalls.h"
#include "host/KTLights.h"
#include "host/KTAttributes.h"
