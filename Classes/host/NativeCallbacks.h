// The two calls the host makes back into the game.
#pragma once

// The host reports that the player accepted the dialog last asked for: routes it to the question this run
// asked last (DialogQuestions::pending).
void goTobackMessage();
// The host reports that the player has rated the app.
void rateWithTip3();
