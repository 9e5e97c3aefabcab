// The calls the host makes back into the game.
#pragma once

// The host reports that the player accepted the dialog last asked for: routes it to the question this run
// asked last (DialogQuestions::pending).
void goTobackMessage();
// The host reports that the player has rated the app.
void rateWithTip3();
// The host reports that its drawing surface now has width x height pixels (the device turned, the
// window was resized): the game fits itself to the new shape at once through the same path as a
// desktop resize, keeping the game in progress, its panels and its clock. A size that is not
// positive, or a report before the game has a view, is logged and changes nothing.
void surfaceSizeChanged(int width, int height);
