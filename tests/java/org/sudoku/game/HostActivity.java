// The host activity as the tests see it: the nine methods the game calls, recording every call,
// and the natives the game registers, called back the way a real host answers.
package org.sudoku.game;

public final class HostActivity {
    // Every call in order, one per line: the method name, then ":" and the argument for Messagedd.
    public static String calls = "";
    // The last question passed to Messagedd, exactly as Java received it.
    public static String lastMessage = null;
    // How many of the next questions the player accepts (each acceptance calls goTobackMessage).
    public static int acceptQuestions = 0;
    // Whether the player rates the app when the rating prompt is shown (calls rateWithTip3).
    public static boolean rateWhenAsked = false;
    // The clipboard: what getClipboardText answers and setClipboardText keeps (null for empty).
    public static String clipboard = null;

    private HostActivity() {}

    public static native void goTobackMessage();

    public static native void rateWithTip3();

    public static native void surfaceSizeChanged(int width, int height);

    // The activity's surface took a new size, as when the device turns: reported to the game.
    public static void turnTo(int width, int height) {
        record("turnTo:" + width + "x" + height);
        surfaceSizeChanged(width, height);
    }

    private static void record(String call) {
        calls = calls + call + "\n";
    }

    public static void reset() {
        calls = "";
        lastMessage = null;
        acceptQuestions = 0;
        rateWhenAsked = false;
        clipboard = null;
    }

    public static String getClipboardText() {
        record("getClipboardText");
        return clipboard;
    }

    public static void setClipboardText(String text) {
        record("setClipboardText");
        clipboard = text;
    }

    public static void exitGame() {
        record("exitGame");
    }

    public static void rateWithTip() {
        record("rateWithTip");
        if (rateWhenAsked) {
            rateWithTip3();
        }
    }

    public static void openApplicationMarket() {
        record("openApplicationMarket");
    }

    public static void showBannerAd() {
        record("showBannerAd");
    }

    public static void hideBannerAd() {
        record("hideBannerAd");
    }

    public static void ShowInterstitial() {
        record("ShowInterstitial");
    }

    public static void Messagedd(String message) {
        lastMessage = message;
        record("Messagedd:" + message);
        if (acceptQuestions > 0) {
            acceptQuestions--;
            goTobackMessage();
        }
    }

    // Throws, to check that a Java exception does not leak into the game's later JNI calls.
    public static void failingMethod() {
        throw new IllegalStateException("host failure");
    }
}
