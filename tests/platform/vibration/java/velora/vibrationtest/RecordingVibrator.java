package velora.vibrationtest;

import java.util.ArrayList;
import java.util.List;

/** Stands in for the vibration service: it keeps every request it was handed. */
public final class RecordingVibrator {
    static final List<Long> requests = new ArrayList<>();
    static boolean refuseNext;

    public void vibrate(long milliseconds) {
        requests.add(milliseconds);
        if (refuseNext) {
            refuseNext = false;
            throw new IllegalArgumentException("request refused");
        }
    }
}
