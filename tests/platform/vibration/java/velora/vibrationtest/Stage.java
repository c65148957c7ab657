package velora.vibrationtest;

/** Builds the Java side a test runs against and reports what happened there. */
public final class Stage {
    private Stage() {}

    /**
     * Starts a fresh Java side.
     *
     * @param activity "present", "absent" (null) or "failing" (the getter throws)
     * @param service "recording", "absent" (null), "failing" (the lookup throws)
     *     or "not-a-vibrator" (an object without vibrate(long))
     */
    public static void set(String activity, String service) {
        Host.activityLookups = 0;
        Activity.serviceLookups = 0;
        Activity.lastServiceName = null;
        RecordingVibrator.requests.clear();
        RecordingVibrator.refuseNext = false;

        Object vibrator;
        switch (service) {
            case "recording":
                vibrator = new RecordingVibrator();
                break;
            case "absent":
            case "failing":
                vibrator = null;
                break;
            case "not-a-vibrator":
                vibrator = "not a vibrator";
                break;
            default:
                throw new IllegalArgumentException("unknown service: " + service);
        }
        Host.activityFails = activity.equals("failing");
        switch (activity) {
            case "present":
                Host.activity = new Activity(vibrator, service.equals("failing"));
                break;
            case "absent":
            case "failing":
                Host.activity = null;
                break;
            default:
                throw new IllegalArgumentException("unknown activity: " + activity);
        }
    }

    public static int activityLookups() {
        return Host.activityLookups;
    }

    public static int serviceLookups() {
        return Activity.serviceLookups;
    }

    public static String lastServiceName() {
        return Activity.lastServiceName == null ? "" : Activity.lastServiceName;
    }

    public static long[] requests() {
        long[] copy = new long[RecordingVibrator.requests.size()];
        for (int i = 0; i < copy.length; i++) {
            copy[i] = RecordingVibrator.requests.get(i);
        }
        return copy;
    }

    public static void refuseNextRequest() {
        RecordingVibrator.refuseNext = true;
    }
}
