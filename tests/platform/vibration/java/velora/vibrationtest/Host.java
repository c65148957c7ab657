package velora.vibrationtest;

/** Stands in for the platform's host class: it hands out the current activity. */
public final class Host {
    static Object activity;
    static boolean activityFails;
    static int activityLookups;

    private Host() {}

    public static Object currentActivity() {
        activityLookups++;
        if (activityFails) {
            throw new IllegalStateException("no activity yet");
        }
        return activity;
    }
}
