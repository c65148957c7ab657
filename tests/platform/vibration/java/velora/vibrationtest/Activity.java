package velora.vibrationtest;

/** Stands in for an Android activity: it knows one service, "vibrator". */
public final class Activity {
    static int serviceLookups;
    static String lastServiceName;

    private final Object vibrator;
    private final boolean lookupFails;

    Activity(Object vibrator, boolean lookupFails) {
        this.vibrator = vibrator;
        this.lookupFails = lookupFails;
    }

    public Object getSystemService(String name) {
        serviceLookups++;
        lastServiceName = name;
        if (lookupFails) {
            throw new SecurityException("service lookup refused");
        }
        return "vibrator".equals(name) ? vibrator : null;
    }
}
