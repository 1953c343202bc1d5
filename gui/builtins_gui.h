// The built-ins that read and set GUI state: text sizes through the typeface ID table, the
// screen size, the parent origin and the pointer of the control whose terms run, its item
// count, and the edit focus with its cursor. They read the fields the engine sets before it
// evaluates a control's terms (drawing, mouse dispatch, ActivateControl). Main thread only.
//
//   name         | signatures   | result
//   -------------+--------------+--------------------------------------------------------------
//   TextWidth    | fis, fisf    | width of the text in typeface ID (own size, or the size given)
//   TextHeight   | fis, fisf    | height of the text, the same way
//   GetCursor    | i            | the edit cursor
//   SetCursor    | ii, iisi     | 0; the cursor at a position, or where x falls into the text
//   IsEdit       | i            | 1 when the current control has the edit focus
//   StartEdit    | is           | 0; the current control edits its text variable of that name
//   StopEdit     | i            | 0; the current control gives the focus up
//   MouseX/Y     | i            | pointer minus the origin of the list being dispatched
//   OutputWidth  | i            | width of the opened screen (OutputHeight: its height)
//   MouseWheel   | i            | always 0
//   CountItems   | i            | items of the current control
//   ParentX/Y    | i            | origin of the control being drawn
#pragma once

#include <span>

#include "script/builtins.h"

namespace gui {

// The 18 rows in the catalogue's order.
std::span<const script::BuiltinRow> GuiStateBuiltins();

// Registers the whole catalogue once at start-up: the script library's tables, then these.
void RegisterAllBuiltins();

}  // namespace gui
