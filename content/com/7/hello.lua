-- The demo component: it says hello once its package has been loaded.
HelloComponent = HelloComponent or {}
HelloComponent.greeting = "Hello from component 7"
HelloComponent.loads = (HelloComponent.loads or 0) + 1
