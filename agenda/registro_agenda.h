#pragma once

// Registers the agenda's screens: the commitment search, the commitment entry
// and the contact reasons.
void registrar_agenda();
